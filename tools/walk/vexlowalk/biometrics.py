"""The biometric re-login on a machine with a fingerprint reader: fprintd and polkit played on a
private system bus (libs/VexloKeychain/tests/device_owner_bus.py). The fixture rider signs in once
with the password, which the program keeps; signs out; the entry screen greets the rider with the
fingerprint button. Its prompt names the reader and is cancelled; pressed again with a matching
finger the rider is in, and the identity server saw a password grant for that rider; signed out
once more, a finger that does not match leaves the rider signed out with no grant sent; the
prompt's Use password opens the login form, the button beside the rider's e-mail. The reader is
let go after each claim."""

import importlib.util
import os
import urllib.parse

from . import tree
from .screens import RIDER, Screens
from .sign_out import sign_in_screens
from .wait import WalkFailure, held, until

BUS = "libs/VexloKeychain/tests/device_owner_bus.py"
READER = "Vexlo Test Reader"
TOKEN_PATH = "/auth/realms/vexlo/protocol/openid-connect/token"


def _device_owner_bus(session):
    spec = importlib.util.spec_from_file_location("device_owner_bus", os.path.join(session.source, BUS))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    folder = os.path.join(session.work, "system-bus")
    os.makedirs(folder, exist_ok=True)
    log = open(os.path.join(session.work, "system-bus.log"), "ab")  # noqa: SIM115 (closed at the end)
    bus = module.DeviceOwnerBus(folder, log=log)

    def stop():
        bus.stop()
        log.close()

    session.on_close(stop)
    return bus


def walk(session):
    screens = Screens(session)
    text = session.text
    service = session.start_service()
    bus = _device_owner_bus(session)
    reader = bus.add_reader(READER)

    print("-- signed in once with the password, then signed out: the password stays", flush=True)
    program = session.launch("biometrics", environment=bus.environment())
    window = program.window()
    screens.sign_in(program, "01-signin")
    screens.main_bar(program)
    sign_out(session, screens, program)
    # The form the sign-out brings back shows the button beside the rider's e-mail.
    user = tree.wait_for(window, tree.TEXT_FIELD, text("auth", "login_username_field_text"))
    until(lambda: tree.text_of(user) == RIDER, "the form pre-filled with the rider's e-mail")
    held(lambda: _form_button(session, window), "the login form with its button at rest")
    session.pictures.take("02-signed-out/form")
    _back_to_the_entry_screen(session, window)

    print("-- the entry screen greets the rider with the fingerprint button", flush=True)
    greeting = text("auth", "auth_ask_username").replace("%@", RIDER)
    tree.wait_for(window, None, greeting)
    button = _fingerprint_button(session, window)
    held(lambda: tree.find(window, tree.BUTTON, text("auth", "biometric_button_accessible")), "the entry screen at rest")
    session.pictures.take("03-entry/button")
    screens.expect_named(program, "the entry screen with the fingerprint button")

    print("-- its prompt names the reader; Cancel closes it and signs nobody in", flush=True)
    service.forget_requests()
    tree.press(button)
    _prompt(session, window)
    session.pictures.take("03-entry/prompt")
    screens.expect_named(program, "the fingerprint prompt")
    tree.press(tree.wait_for(window, tree.BUTTON, text("auth", "biometric_prompt_cancel")))
    until(lambda: _prompt_shown(session, window) is None, "the prompt closed by Cancel")
    _stays_signed_out(session, screens, program, service, "after Cancel")

    print("-- a matching finger: the rider is in, through a password grant", flush=True)
    service.forget_requests()
    tree.press(_fingerprint_button(session, window))
    _prompt(session, window)
    bus.finger(reader, "verify-match")
    screens.main_bar(program)
    grants = _password_grants(service)
    if grants != 1:
        raise WalkFailure(f"the identity server saw {grants} password grants for {RIDER}, not one")
    session.pictures.take("04-signed-in/main-bar")
    print(f"04-signed-in: one password grant for {RIDER}", flush=True)
    sign_out(session, screens, program)
    _back_to_the_entry_screen(session, window)

    print("-- a finger that does not match: still signed out, no grant sent", flush=True)
    service.forget_requests()
    tree.press(_fingerprint_button(session, window))
    _prompt(session, window)
    bus.finger(reader, "verify-no-match")
    until(lambda: _prompt_shown(session, window) is None, "the prompt closed by the reader's answer")
    _stays_signed_out(session, screens, program, service, "after a finger that does not match")
    session.pictures.take("05-no-match/entry")

    print("-- the prompt's Use password opens the login form, the button beside the e-mail", flush=True)
    tree.press(_fingerprint_button(session, window))
    _prompt(session, window)
    tree.press(tree.wait_for(window, tree.BUTTON, text("auth", "biometric_prompt_password")))
    until(lambda: _prompt_shown(session, window) is None, "the prompt closed by Use password")
    user = tree.wait_for(window, tree.TEXT_FIELD, text("auth", "login_username_field_text"))
    until(lambda: tree.text_of(user) == RIDER, "the form pre-filled with the rider's e-mail")
    held(lambda: _form_button(session, window), "the login form at rest")
    session.pictures.take("06-login/button")
    screens.expect_named(program, "the login form with the fingerprint button")
    _stays_signed_out(session, screens, program, service, "after Use password")
    releases = len(bus.calls(reader, "Release"))
    claims = len(bus.calls(reader, "Claim"))
    if releases != claims:
        raise WalkFailure(f"the reader was claimed {claims} times and let go {releases} times")
    print(f"the reader: claimed and let go {claims} times", flush=True)
    program.quit()


def _back_to_the_entry_screen(session, window):
    """The login form closed with its back button, when the sign-out brought it back open."""
    back = tree.find(window, tree.BUTTON, session.text("auth", "VEXLO Dezedoz"))
    if back is not None:
        tree.press(back)
    tree.wait_for(window, tree.BUTTON, session.text("auth", "main_login_button_text"))


def sign_out(session, screens, program):
    """Signs out from the settings and waits for the sign-in screens."""
    text = session.text
    window = program.window()
    tree.press(screens.sidebar_row(program, "configuration"))
    tree.press(tree.wait_for(window, tree.BUTTON, text("profile", "configuration_close_session")))
    until(lambda: not screens.main_bar_shown(program) and sign_in_screens(window, text),
          "the sign-in screens after the sign-out")


def _fingerprint_button(session, window):
    return tree.wait_for(window, tree.BUTTON, session.text("auth", "biometric_button_accessible"))


def _form_button(session, window):
    buttons = tree.find_all(window, tree.BUTTON, session.text("auth", "biometric_button_accessible"))
    return buttons[-1] if len(buttons) == 2 else None


def _prompt_shown(session, window):
    return tree.find(window, None, session.text("auth", "biometric_prompt_title"))


def _prompt(session, window):
    """Waits for the prompt while the reader waits: its title, the reader's name, both buttons."""
    text = session.text
    tree.wait_for(window, None, text("auth", "biometric_prompt_title"))
    tree.wait_for(window, None, text("auth", "biometric_prompt_message").replace("%@", READER))
    for key in ("biometric_prompt_cancel", "biometric_prompt_password"):
        tree.wait_for(window, tree.BUTTON, text("auth", key))
    return window


def _password_grants(service):
    grants = 0
    for request in service.requests():
        if request["method"] == "POST" and request["path"] == TOKEN_PATH:
            form = dict(urllib.parse.parse_qsl(request.get("body", "")))
            grants += form.get("grant_type") == "password" and form.get("username") == RIDER
    return grants


def _stays_signed_out(session, screens, program, service, when):
    window = program.window()

    def signed_out():
        if screens.main_bar_shown(program):
            raise WalkFailure(f"signed in {when}")
        return sign_in_screens(window, session.text)

    held(signed_out, f"the sign-in screens {when}", hold=3.0)
    sent = [request["path"] for request in service.requests() if request["path"] == TOKEN_PATH]
    if sent:
        raise WalkFailure(f"a sign-in was sent {when}: {sent}")
