"""First a sign-in whose profile download the service answers with 503: the failure and its retry,
never the sign-in form again, and the retry lets the rider in. Then the signed-in rider's program
starts while the training service is down: the stored session is kept (never the sign-in screens); the shell opens on the stored profile and its start-up,
which cannot reach the service, says so and offers its retry; once the service is back the retry
lets the rider in to the main bar. The service never hears a logout. Last, a start whose stored
access token has expired while the service was down (the identity server issuing short-lived
tokens, the program closed until the last one has run out): the session is kept (never the
sign-in screens, the keyring's items all there), and once the service is back the retry renews
the token and lets the rider in to the main bar.

The program reaches the local service through a relay on the session's port: the service "down"
is the relay closed (nothing listens on the program's port), while the service itself goes on and
keeps the rider's session, as a real identity server does across an outage."""

import os
import socket
import threading
import time

from . import tree
from .keyring import Keyring
from .screens import RIDER, Screens
from .service import Service
from .wait import WalkFailure, held, until

PROFILE_PATH = f"/users/{RIDER}"
LOGOUT_PATH = "/auth/realms/vexlo/protocol/openid-connect/logout"
TOKEN_PATH = "/auth/realms/vexlo/protocol/openid-connect/token"
# Short enough to run out while the walk waits, long enough for a start to use it.
SHORT_ACCESS_LIFETIME = 20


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

    kept_with_retry(window, log_in, retry, "the start without the service")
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

    main_bar_after_retry(screens, program, log_in)
    session.pictures.take("04-main-bar")

    seen = [(request["method"], request["path"]) for request in service.requests()]
    print(f"offline start: the service, once back, saw {seen}", flush=True)
    if ("GET", PROFILE_PATH) not in seen or ("GET", "/instructors") not in seen:
        raise WalkFailure(f"the retry's start-up did not reach the service: {seen}")
    if any(path == LOGOUT_PATH for _, path in seen):
        raise WalkFailure("the program signed out at the identity server")
    program.quit()

    expired_token_start(session, screens, service, relay)


def expired_token_start(session, screens, service, relay):
    """The stored access token runs out while the program is closed, then the program starts with
    the identity server down: the session is kept, and the retry renews the token once it is back.
    The relay is open when it begins."""
    text = session.text
    log_in = text("auth", "main_login_button_text")
    retry = text("shell", "start_up_retry")
    keyring = Keyring()

    print("-- short-lived tokens: a start whose profile is refused once renews the token, then quits", flush=True)
    service.set_access_token_lifetime(SHORT_ACCESS_LIFETIME)
    # The service's 401 makes the program renew its token, which now lives only briefly.
    service.add_fault(path=PROFILE_PATH, status=401, times=1)
    service.forget_requests()
    program = session.launch("short-token")
    screens.main_bar(program)
    program.quit()
    renewals = [request for request in service.requests() if request["path"] == TOKEN_PATH]
    if not renewals:
        raise WalkFailure("the program did not renew its token after the service's 401")
    relay.close()
    service.set_access_token_lifetime(300)
    items = keyring.items()
    # Every token the program holds was issued before it quit: once its life has passed, the
    # stored one has expired.
    runs_out = time.monotonic() + SHORT_ACCESS_LIFETIME + 2
    until(lambda: time.monotonic() > runs_out, "the stored access token's expiry", SHORT_ACCESS_LIFETIME + 10)

    print("-- a start with the expired token and the identity server down: the session is kept", flush=True)
    program = session.launch("expired-token")
    window = program.window()

    kept_with_retry(window, log_in, retry, "the start with an expired token")
    session.pictures.take("05-expired-token-service-down")
    left = keyring.items()
    if left != items:
        raise WalkFailure(f"the keyring held {items} of the program's items before the start and {left} after")

    print("-- the identity server back: the retry renews the token and lets the rider in", flush=True)
    service.forget_requests()
    relay.open()
    no_connection = text("shell", "internet_not_connected_title")
    until(lambda: not tree.find(window, tree.LABEL, no_connection), "the no-connection screen gone")
    held(lambda: tree.find(window, tree.BUTTON, retry), "the start-up's failure at rest once the service is back")
    tree.press(tree.find(window, tree.BUTTON, retry))

    main_bar_after_retry(screens, program, log_in)
    session.pictures.take("06-expired-token-main-bar")
    seen = [(request["method"], request["path"]) for request in service.requests()]
    print(f"expired token: the service, once back, saw {seen}; the keyring held {left} items", flush=True)
    if ("POST", TOKEN_PATH) not in seen:
        raise WalkFailure(f"the retry did not renew the expired token: {seen}")
    if any(path == LOGOUT_PATH for _, path in seen):
        raise WalkFailure("the program signed out at the identity server")
    program.quit()


def kept_with_retry(window, log_in, retry, start):
    """The start-up's failure with its retry at rest, never the sign-in screens."""
    def kept():
        if tree.find(window, tree.BUTTON, log_in):
            raise WalkFailure(f"{start} showed the sign-in screens: the session was dropped")
        return tree.find(window, tree.BUTTON, retry)

    held(kept, "the start-up's failure with its retry, the session kept", hold=3.0)


def main_bar_after_retry(screens, program, log_in):
    """The retry's start-up lets the rider in to the main bar, never to the sign-in screens."""
    window = program.window()

    def shown():
        if tree.find(window, tree.BUTTON, log_in):
            raise WalkFailure("the retry led to the sign-in screens")
        return screens.main_bar_shown(program)

    held(shown, "the main bar after the retry")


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
