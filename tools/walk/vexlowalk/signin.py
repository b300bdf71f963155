"""The sign-in screens in the program: the intro video playing behind the entry screen, the
password reminder answered by the local service, the identity server's registration page opened
in the program's browser window with a random `state`, filled in and sent with the keyboard (the
service creates the account; the program shows the login form), and a sign-in whose log file
holds no token or password. The program writes nothing on standard output."""

import json
import os
import re
import signal
import urllib.error
import urllib.parse
import urllib.request

import pyatspi

from . import tree
from .screens import RIDER, RIDER_PASSWORD, Screens
from .steps import expect_video_playing
from .wait import WalkFailure, held, until

REGISTRATION_PATH = "/auth/realms/vexlo/protocol/openid-connect/registrations"
NEW_RIDER = "new.rider@vexlo.test"
NEW_PASSWORD = "pedal-42-power"
# The registration page's fields, by the names the page gives them, and what the walk types.
REGISTRATION_FORM = (("First name", "rita"), ("Surname", "walker"), ("E-mail", NEW_RIDER),
                     ("Password", NEW_PASSWORD), ("Confirm password", NEW_PASSWORD))
TERMS = "I accept the terms"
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
    expect_video_playing(session, ("entry/video-first", "entry/video"), "the entry screen", (100, 350))

    print("-- the password reminder, answered by the local service", flush=True)
    tree.press(tree.wait_for(window, tree.BUTTON, text("auth", "main_login_button_text")))
    user = tree.wait_for(window, tree.TEXT_FIELD, text("auth", "login_username_field_text"))
    _expect_named_password_field(window, text("auth", "login_password_field_text"))
    held(lambda: tree.find(window, tree.BUTTON, text("auth", "login_login_button_text")), "the login form at rest")
    session.pictures.take("login/form")
    service.forget_requests()
    tree.type_text(user, RIDER)
    until(lambda: tree.text_of(user) == RIDER, "the user name in its field", 30)
    tree.press(tree.wait_for(window, tree.BUTTON, text("auth", "login_forgot_button_text")))
    confirm = tree.wait_for(window, tree.BUTTON, text("auth", "login_forgot_alert_confirm_button_text"))
    held(lambda: tree.find(window, tree.BUTTON, text("auth", "login_forgot_alert_confirm_button_text")),
         "the reminder dialog in place")
    session.pictures.take("reminder/dialog")
    tree.press(confirm)
    answer = text("auth", "forgot_password_msg")
    tree.wait_for(window, None, answer)
    if not [r for r in service.requests() if r["path"].endswith("/forgot-password")]:
        raise WalkFailure("the reminder never reached the local service")
    held(lambda: tree.find(window, None, answer), "the reminder's answer")
    session.pictures.take("reminder/answer")
    # The sign-in alerts' one button reads as written.
    tree.press(tree.wait_for(window, tree.BUTTON, "Ok!"))
    tree.press(tree.wait_for(window, tree.BUTTON, text("auth", "VEXLO Dezedoz")))

    print("-- registration: the identity server's page in the browser window, with a random state", flush=True)
    service.forget_requests()
    tree.press(tree.wait_for(window, tree.BUTTON, text("auth", "main_register_button_text")))
    page = until(lambda: _browser_window(program), "the registration page's window")
    state = until(lambda: _registration_state(service), "the registration page's request with its state")
    held(lambda: tree.find(page, None, "E-mail"), "registration page at rest")
    session.pictures.take("registration/page")

    print("-- the registration form filled in and sent with the keyboard: the login form follows", flush=True)
    _fill_registration(page)
    session.pictures.take("registration/filled")
    tree.press_key("Return")
    until(lambda: _browser_window(program) is None, "the registration window closed by its callback")
    sent = until(lambda: _registration_sent(service), "the registration sent to the service")
    if sent.get("state") != state:
        raise WalkFailure(f"the registration was sent without its request's state: {sent.get('state')!r}")
    held(lambda: tree.find(window, tree.TEXT_FIELD, text("auth", "login_username_field_text")),
         "the login form after registration")
    session.pictures.take("registration/login")
    _expect_account(service)
    program.quit()
    _expect_no_standard_output(program)

    print("-- a sign-in: the log file holds no token or password", flush=True)
    program = session.launch("signed-in", separate_output=True)
    screens.sign_in(program, "signed-in")
    screens.main_bar(program)
    program.quit()
    _expect_clean_log(os.path.join(os.environ["XDG_DATA_HOME"], "VexloDezedoz", "log.txt"))
    _expect_device_library_lines(os.path.join(os.environ["XDG_DATA_HOME"], "VexloDezedoz", "log.txt"))
    _expect_no_standard_output(program)

    print("-- SIGTERM ends the program as Quit does; a killed run's socket stops no later launch", flush=True)
    socket = os.path.join(os.environ["XDG_RUNTIME_DIR"], "vexlo", "instance.socket")
    program = session.launch("terminated")
    screens.main_bar(program)
    if not os.path.exists(socket):
        raise WalkFailure(f"the running program has no socket at {socket}")
    program.process.send_signal(signal.SIGTERM)
    program.expect_exit(0)
    if os.path.exists(socket):
        raise WalkFailure("SIGTERM left the instance's socket behind")
    program = session.launch("killed")
    screens.main_bar(program)
    program.kill()
    if not os.path.exists(socket):
        raise WalkFailure("a killed run removed its socket: the stale case was not walked")
    program = session.launch("after-kill")
    screens.main_bar(program)
    program.quit()


def _expect_named_password_field(window, title):
    """The password input, read through AT-SPI as a screen reader reads it, is a password text
    named by the label it shows; typed into, its text is the mask, never the password."""
    field = tree.wait_for(window, tree.PASSWORD)
    if tree.name_of(field) != title:
        raise WalkFailure(f"the password field is named {tree.name_of(field)!r} through AT-SPI, not {title!r}")
    tree.type_text(field, RIDER_PASSWORD)
    until(lambda: len(tree.text_of(field)) == len(RIDER_PASSWORD), "the typed password's mask in its field", 30)
    shown = tree.text_of(field)
    if RIDER_PASSWORD in shown or shown.strip() == "" or tree.name_of(field) != title:
        raise WalkFailure(f"the password field reads {shown!r} (named {tree.name_of(field)!r}) through AT-SPI")
    print(f"password field: {tree.describe(field)}, its text {len(shown)} mask characters", flush=True)


def _expect_no_standard_output(program):
    if program.standard_output():
        raise WalkFailure(f"{program.name} wrote on standard output: {program.standard_output()[:400]!r}")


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


def _focused(page):
    """The innermost shown node of the page that has the keyboard focus, or None."""
    found = []
    tree.walk(page, lambda node: tree.has_state(node, pyatspi.STATE_FOCUSED) and found.append(node))
    return found[-1] if found else None


def _focused_name(page):
    node = _focused(page)
    return tree.name_of(node).strip() if node is not None else None


def _tab_to(page, name):
    """Moves the page's focus with Tab, as a keyboard user does, to the control whose name is
    `name` (or, for the terms, starts with it); returns that control."""
    for _ in range(16):
        current = _focused_name(page)
        if current is not None and (current == name or (name == TERMS and current.startswith(TERMS))):
            return _focused(page)
        tree.press_key("Tab")
        try:
            until(lambda: _focused_name(page) not in (None, current), "the page's focus moving", 5)
        except WalkFailure:
            continue
    raise WalkFailure(f"the registration page's {name!r} never took the focus (at {_focused_name(page)!r})")


def _fill_registration(page):
    """Types each field, ticks the terms and leaves the focus on the page's Register button.
    Keys reach the page through the focus it gives its controls; no control is pressed."""
    for name, value in REGISTRATION_FORM:
        field = _tab_to(page, name)
        for character in value:
            tree.press_character(character)
        if "assword" not in name:
            until(lambda: tree.text_of(field) == value, f"{value!r} in the page's {name!r}", 30)
    terms = _tab_to(page, TERMS)
    tree.press_character(" ")
    until(lambda: tree.has_state(terms, pyatspi.STATE_CHECKED), "the terms ticked", 30)
    _tab_to(page, "Register")


def _registration_sent(service):
    """The form the service received on its registration page, as name to value, or None."""
    for request in service.requests():
        if request["method"] == "POST" and request["path"] == REGISTRATION_PATH:
            return dict(urllib.parse.parse_qsl(request.get("body", "")))
    return None


def _expect_account(service):
    """The service holds the new account: its own password grant signs the new rider in."""
    form = urllib.parse.urlencode({"grant_type": "password", "client_id": "vexlo-fitness", "username": NEW_RIDER,
                                   "password": NEW_PASSWORD}).encode()
    request = urllib.request.Request(
        f"http://127.0.0.1:{service.port}/auth/realms/vexlo/protocol/openid-connect/token", data=form)
    try:
        with urllib.request.urlopen(request, timeout=30) as answer:
            if "access_token" not in json.loads(answer.read()):
                raise WalkFailure("the service gave the new rider no token")
    except urllib.error.HTTPError as refused:
        raise WalkFailure(f"the service does not know the new rider ({refused.code})") from refused
    print(f"registration: {NEW_RIDER} created at the service, sent with its request's state", flush=True)


def _expect_device_library_lines(path):
    """The device library's story is in the log file from its first line, logged while it is
    built before the window shows, to its last, logged while the program ends."""
    with open(path, errors="replace") as log:
        lines = log.read().splitlines()
    first = [index for index, line in enumerate(lines) if "UserConfig::setConfigValue(" in line]
    last = [index for index, line in enumerate(lines) if line.endswith("Closing logger")]
    if not first:
        raise WalkFailure("the log file misses the device library's first lines (logged while it is built)")
    if not last or last[-1] < first[-1]:
        raise WalkFailure("the log file misses the device library's last line (logged while the program ends)")
    print(f"log file: the device library's lines from its start ({len(first)}) to its end ({len(last)})",
          flush=True)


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
