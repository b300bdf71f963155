"""First a sign-in whose profile download the service answers with 503: the failure and its retry,
never the sign-in form again, and the retry lets the rider in. Then the signed-in rider's program
starts while the training service is down: the stored session is kept (never the sign-in screens); the shell opens on the stored profile and its start-up,
which cannot reach the service, says so and offers its retry; once the service is back the retry
lets the rider in to the main bar. The service never hears a logout.

The program reaches the local service through a relay on the session's port: the service "down"
is the relay closed (nothing listens on the program's port), while the service itself goes on and
keeps the rider's session, as a real identity server does across an outage."""

import os
import socket
import threading

from . import tree
from .screens import RIDER, Screens
from .service import Service
from .wait import WalkFailure, held, until

PROFILE_PATH = f"/users/{RIDER}"
LOGOUT_PATH = "/auth/realms/vexlo/protocol/openid-connect/logout"


def walk(session):
    screens = Screens(session)
    text = session.text
    log_in = text("auth", "main_login_button_text")
    retry = text("shell", "start_up_retry")
    no_connection = text("shell", "internet_not_connected_title")

    print("-- the fixture rider signs in, then the program quits", flush=True)
    # The service names the relay's address as its own: the program's Host, the tokens' issuer
    # and the addresses it hands out are the relay's.
    service = Service(os.path.join(session.binaries, "local-service"), session.work, _free_port(),
                      arguments=["--public-url", f"http://127.0.0.1:{session.port}"])
    session.on_close(service.stop)
    relay = Relay(session.port, service.port)
    session.on_close(relay.close)
    relay.open()
    service.add_fault(path=PROFILE_PATH, status=503, times=1)
    program = session.launch("signed-in")
    screens.sign_in(program, "01-signed-in")
    window = program.window()
    held(lambda: tree.find(window, tree.BUTTON, retry), "the profile's failure with its retry after the sign-in")
    if tree.find(window, tree.TEXT_FIELD, text("auth", "login_username_field_text")):
        raise WalkFailure("the sign-in form stayed up after the profile's failure")
    session.pictures.take("01-signed-in/profile-failed")
    tree.press(tree.find(window, tree.BUTTON, retry))
    screens.main_bar(program)
    program.quit()
    relay.close()

    print("-- a start with the service down: the session is kept, the start-up's retry offered", flush=True)
    program = session.launch("service-down")
    window = program.window()

    def kept_with_retry():
        if tree.find(window, tree.BUTTON, log_in):
            raise WalkFailure("the start without the service showed the sign-in screens: the session was dropped")
        return tree.find(window, tree.BUTTON, retry)

    held(kept_with_retry, "the start-up's failure with its retry, the session kept", hold=3.0)
    held(lambda: tree.find(window, tree.LABEL, no_connection), "the no-connection screen over it")
    session.pictures.take("02-service-down")

    print("-- the service back: the no-connection screen goes, the retry lets the rider in", flush=True)
    service.forget_requests()
    relay.open()
    until(lambda: not tree.find(window, tree.LABEL, no_connection), "the no-connection screen gone")
    if tree.find(window, tree.BUTTON, log_in):
        raise WalkFailure("the sign-in screens showed once the service was back")
    held(lambda: tree.find(window, tree.BUTTON, retry), "the start-up's failure at rest")
    session.pictures.take("03-retry-offered")
    tree.press(tree.find(window, tree.BUTTON, retry))

    def main_bar_without_sign_in():
        if tree.find(window, tree.BUTTON, log_in):
            raise WalkFailure("the retry led to the sign-in screens")
        return screens.main_bar_shown(program)

    held(main_bar_without_sign_in, "the main bar after the retry")
    session.pictures.take("04-main-bar")

    seen = [(request["method"], request["path"]) for request in service.requests()]
    print(f"offline start: the service, once back, saw {seen}", flush=True)
    if ("GET", PROFILE_PATH) not in seen or ("GET", "/instructors") not in seen:
        raise WalkFailure(f"the retry's start-up did not reach the service: {seen}")
    if any(path == LOGOUT_PATH for _, path in seen):
        raise WalkFailure("the program signed out at the identity server")
    program.quit()


def _free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Relay:
    """Forwards every connection to `listen` on loopback to `target`, both ways, until closed;
    closing drops the open connections too and leaves nothing listening."""

    def __init__(self, listen, target):
        self.listen = listen
        self.target = target
        self._server = None
        self._open = []
        self._lock = threading.Lock()

    def open(self):
        server = socket.socket()
        server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        server.bind(("127.0.0.1", self.listen))
        server.listen(64)
        self._server = server
        threading.Thread(target=self._accept, args=(server,), daemon=True).start()

    def close(self):
        if self._server is not None:
            _close(self._server)
            self._server = None
        with self._lock:
            connections, self._open = self._open, []
        for connection in connections:
            _close(connection)

    def _accept(self, server):
        while True:
            try:
                client, _ = server.accept()
            except OSError:
                return
            try:
                upstream = socket.create_connection(("127.0.0.1", self.target), 5)
            except OSError:
                _close(client)
                continue
            with self._lock:
                self._open += [client, upstream]
            for source, sink in ((client, upstream), (upstream, client)):
                threading.Thread(target=_pipe, args=(source, sink), daemon=True).start()


def _pipe(source, sink):
    while True:
        try:
            data = source.recv(65536)
        except OSError:
            data = b""
        if not data:
            break
        try:
            sink.sendall(data)
        except OSError:
            break
    try:
        sink.shutdown(socket.SHUT_WR)
    except OSError:
        pass


def _close(connection):
    try:
        connection.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass
    connection.close()
