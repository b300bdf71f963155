"""The sign-in screens in the program: the intro video playing behind the entry screen, the
password reminder answered by the local service, the identity server's registration page opened
in the program's browser window with a random `state`, and a sign-in whose log file holds no
token or password. The program writes nothing on standard output."""

import os
import re
import subprocess


from . import tree
from .screens import RIDER, RIDER_PASSWORD, Screens
from .wait import WalkFailure, held, until

REGISTRATION_PATH = "/auth/realms/vexlo/protocol/openid-connect/registrations"
# A JSON Web Token: two base64url segments that each begin with an encoded "{".
TOKEN = re.compile(r"eyJ[A-Za-z0-9_-]{8,}\.eyJ[A-Za-z0-9_-]{8,}")


def walk(session):
    screens = Screens(session)
    text = screens.text
    service = session.start_service(media=True)

    print("-- the entry screen: the intro video plays behind it", flush=True)
    program = session.launch("entry", separate_output=True)
    window = program.window()
    tree.wait_for(window, tree.BUTTON, text("auth", "main_login_button_text"))
    _expect_video_playing(session)

    print("-- the password reminder, answered by the local service", flush=True)
    tree.press(tree.wait_for(window, tree.BUTTON, text("auth", "main_login_button_text")))
    user = tree.wait_for(window, tree.TEXT_FIELD, text("auth", "login_username_field_text"))
    service.forget_requests()
    tree.type_text(user, RIDER)
    until(lambda: tree.text_of(user) == RIDER, "the user name in its field", 30)
    tree.press(tree.wait_for(window, tree.BUTTON, text("auth", "login_forgot_button_text")))
    tree.press(tree.wait_for(window, tree.BUTTON, text("auth", "login_forgot_alert_confirm_button_text")))
    answer = text("auth", "forgot_password_msg")
    tree.wait_for(window, None, answer)
    if not [r for r in service.requests() if r["path"].endswith("/forgot-password")]:
        raise WalkFailure("the reminder never reached the local service")
    held(lambda: tree.find(window, None, answer), "the reminder's answer")
    session.pictures.take("reminder/answer")
    tree.press(tree.wait_for(window, tree.BUTTON, text("app", "Ok")))
    tree.press(tree.wait_for(window, tree.BUTTON, text("auth", "VEXLO Dezedoz")))

    print("-- registration: the identity server's page in the browser window, with a random state", flush=True)
    service.forget_requests()
    tree.press(tree.wait_for(window, tree.BUTTON, text("auth", "main_register_button_text")))
    page = until(lambda: _browser_window(program), "the registration page's window")
    until(lambda: _registration_state(service), "the registration page's request with its state")
    held(lambda: tree.find(page, None, "E-mail"), "registration page at rest")
    session.pictures.take("registration/page")
    program.quit()
    _expect_no_standard_output(program)

    print("-- a sign-in: the log file holds no token or password", flush=True)
    program = session.launch("signed-in", separate_output=True)
    screens.sign_in(program, "signed-in")
    screens.main_bar(program)
    program.quit()
    _expect_clean_log(os.path.join(os.environ["XDG_DATA_HOME"], "VexloDezedoz", "log.txt"))
    _expect_no_standard_output(program)


def _expect_no_standard_output(program):
    if program.standard_output():
        raise WalkFailure(f"{program.name} wrote on standard output: {program.standard_output()[:400]!r}")


def _expect_video_playing(session):
    """Pictures of the entry screen a moment apart differ: the video's frames move."""
    first = session.pictures.take("entry/video-first")

    def moved():
        later = session.pictures.take("entry/video")
        compared = subprocess.run(["compare", "-metric", "AE", first, later, "null:"], capture_output=True,
                                  text=True, timeout=60)
        changed = compared.stderr.strip().split(" ")[0]
        return float(changed) > 1000 if changed else False

    until(moved, "the intro video's frames changing", 60)


def _browser_window(program):
    for node in tree.find_all(program.app, tree.WINDOW):
        if tree.name_of(node) == "Create your Vexlo account":
            return node
    return None


def _registration_state(service):
    for request in service.requests():
        if request["method"] == "GET" and request["path"] == REGISTRATION_PATH:
            query = {item["name"]: item["value"] for item in request["query"]}
            if len(query.get("state", "")) < 16:
                raise WalkFailure(f"the registration request carries no random state: {query}")
            return query["state"]
    return None


def _expect_clean_log(path):
    if not os.path.exists(path):
        raise WalkFailure(f"no log file at {path}")
    with open(path, errors="replace") as log:
        content = log.read()
    if not content.strip():
        raise WalkFailure("the log file is empty")
    for secret in (RIDER_PASSWORD,):
        if secret in content:
            raise WalkFailure(f"the log file holds a password ({secret})")
    if TOKEN.search(content):
        raise WalkFailure("the log file holds a token")
    print(f"log file: {len(content.splitlines())} lines, no token or password", flush=True)
