"""The README's first command as a new user types it: `scripts/run` on a fresh home, with nothing
of the walk's own in its environment (no deployment file, no environment choice, no key file),
then a sign-in as the fixture rider; the main bar must follow; then a sign-out from the settings,
after which the sign-in screens show and the Secret Service holds none of the program's items.
The local service and the program are the ones `scripts/run` starts, on the port the shipped
deployment names."""

import os
import signal
import socket
import subprocess

from . import program, tree
from .keyring import Keyring
from .screens import Screens
from .sign_out import sign_in_screens
from .wait import WalkFailure, held, until

# What the walk's session sets for the other walks and a new user's shell does not have (the
# session's own port, deployment file and folders among the VEXLO_ ones).
PREPARED = ("ENVIRONMENT_SELECTED", "VX_BLUETOOTH", "VX_ANT")
PORT = 8080


class _RunScript:
    """`scripts/run` in a process group of its own, seen through the program it started: its pid
    for the accessibility tree, and the script's own status for the program's end (the script
    ends with the program's status)."""

    def __init__(self, script, preset, log, environment):
        with open(log, "ab") as output:
            self.script = subprocess.Popen([script, preset], stdout=output, stderr=subprocess.STDOUT,
                                           env=environment, start_new_session=True)
        self.pid = None

    def find_program(self):
        if self.script.poll() is not None:
            raise WalkFailure(f"scripts/run ended with status {self.script.returncode} before the program showed")
        for entry in os.listdir("/proc"):
            if entry.isdigit() and _comm(entry) == "VexloDezedoz" and _descends_from(int(entry), self.script.pid):
                self.pid = int(entry)
                return True
        return False

    def poll(self):
        return self.script.poll()

    def wait(self, timeout=None):
        return self.script.wait(timeout)

    def kill(self):
        if self.script.poll() is None:
            os.killpg(self.script.pid, signal.SIGTERM)
            try:
                self.script.wait(30)
            except subprocess.TimeoutExpired:
                os.killpg(self.script.pid, signal.SIGKILL)
                self.script.wait()


def _comm(pid):
    try:
        with open(f"/proc/{pid}/comm") as comm:
            return comm.read().strip()
    except OSError:
        return ""


def _descends_from(pid, ancestor):
    while pid > 1:
        if pid == ancestor:
            return True
        try:
            with open(f"/proc/{pid}/stat") as stat:
                pid = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            return False
    return False


def _port_free():
    with socket.socket() as probe:
        return probe.connect_ex(("127.0.0.1", PORT)) != 0


def walk(session):
    screens = Screens(session)
    if not _port_free():
        raise WalkFailure(f"127.0.0.1:{PORT} is taken: another local service runs, and scripts/run needs the port")
    # The suite's own build: scripts/run builds the preset it is given (a no-op here) and starts it.
    preset = os.path.basename(os.path.dirname(os.path.normpath(session.binaries)))
    environment = {name: value for name, value in os.environ.items()
                   if name not in PREPARED and not name.startswith("VEXLO_")}
    environment["HOME"] = os.path.join(session.work, "fresh-home")
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
        environment.pop(name, None)
    os.makedirs(environment["HOME"])

    print(f"-- scripts/run {preset} on a fresh home", flush=True)
    log = os.path.join(session.work, "scripts-run.log")
    run = _RunScript(os.path.join(session.source, "scripts", "run"), preset, log, environment)
    started = program.Program.adopt(run, "scripts-run", session.text, log)
    session.programs.append(started)
    until(run.find_program, "the program scripts/run starts", 300)

    greeting = session.text("shell", "launch_greeting")
    tree.wait_for(started.window(), tree.LABEL, greeting)
    screens.sign_in(started, "readme")

    log_in_failed = session.text("auth", "login_generic_error_title")

    def main_bar_or_refusal():
        window = started.window()
        if tree.find(window, tree.LABEL, log_in_failed) is not None:
            raise WalkFailure("the sign-in was refused: " + log_in_failed)
        return screens.main_bar_shown(started)

    until(main_bar_or_refusal, "the main bar after the sign-in", 120)
    held(lambda: screens.sidebar_row(started, "listofclass"), "main bar at rest")
    session.pictures.take("readme/mainBar")

    print("-- signed out from the settings", flush=True)
    keyring = Keyring()
    if keyring.items() == 0:
        raise WalkFailure("the sign-in stored nothing in the keyring")
    window = started.window()
    tree.press(screens.sidebar_row(started, "configuration"))
    sign_out = session.text("profile", "configuration_close_session")
    held(lambda: tree.find(window, tree.BUTTON, sign_out), "the sign-out button at rest")
    tree.press(tree.find(window, tree.BUTTON, sign_out))
    until(lambda: not screens.main_bar_shown(started) and sign_in_screens(window, session.text),
          "the sign-in screens after the sign-out")
    session.pictures.take("readme/signedOut")
    left = keyring.items()
    if left:
        raise WalkFailure(f"the keyring still holds {left} of the program's items after the sign-out")
    started.quit()
    # The script stops its local service once the program has ended.
    until(_port_free, "the local service stopped with scripts/run", 60)
