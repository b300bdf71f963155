"""Signing out, in two runs of the program: from the settings (the profile in their detail column),
then, after a fresh start and a sign-in, from the profile row. After each the identity server
has ended the session of the very tokens the program used (its access token is refused from
then on), and the Secret Service holds nothing of the rider (counted over D-Bus, secrets unread).
After the first, the login form that comes back starts afresh: its fields empty, the last rider's
e-mail nowhere on screen, and its Log in pressed without typing sends the identity server nothing."""


from . import tree
from .keyring import Keyring
from .screens import RIDER, Screens, look_over
from .wait import WalkFailure, held, until

LOGOUT_PATH = "/auth/realms/vexlo/protocol/openid-connect/logout"
TOKEN_PATH = "/auth/realms/vexlo/protocol/openid-connect/token"


def walk(session):
    screens = Screens(session)
    keyring = Keyring()
    service = session.start_service()

    print("-- run 1: signed in, then signed out from the settings", flush=True)
    program = session.launch("settings")
    screens.sign_in(program, "01-settings")
    screens.main_bar(program)
    if keyring.items() == 0:
        raise WalkFailure("the sign-in stored nothing in the keyring")
    service.forget_requests()
    tree.press(screens.sidebar_row(program, "configuration"))
    sign_out(session, screens, program, service, keyring, "02-settings")
    log_in_on_the_empty_form(session, screens, program, service)
    program.quit()

    print("-- run 2: a fresh start, signed in, then signed out from the profile row", flush=True)
    program = session.launch("profile")
    screens.sign_in(program, "03-profile")
    screens.main_bar(program)
    service.forget_requests()
    tree.press(screens.sidebar_row(program, "profile"))
    sign_out(session, screens, program, service, keyring, "04-profile")
    program.quit()


def sign_out(session, screens, program, service, keyring, pictures_at):
    """Presses the shown screen's sign-out and checks what the service and the keyring hold then."""
    text = session.text
    window = program.window()
    button = tree.wait_for(window, tree.BUTTON, text("profile", "configuration_close_session"))
    held(lambda: tree.find(window, tree.BUTTON, text("profile", "configuration_close_session")),
         "the sign-out button at rest")
    session.pictures.take(f"{pictures_at}/before")
    tree.press(button)
    until(lambda: not screens.main_bar_shown(program) and sign_in_screens(window, text),
          "the sign-in screens after the sign-out")
    session.pictures.take(f"{pictures_at}/signed-out")

    logouts = [request for request in service.requests() if request["path"] == LOGOUT_PATH]
    if len(logouts) != 1:
        raise WalkFailure(f"the identity server saw {len(logouts)} logout requests, not one")
    logout = logouts[0]
    # The request log keeps tokens only as fingerprints: the logout carried both of the
    # session's tokens, and the identity server took them (a refresh token it does not know is
    # answered 400).
    body = logout.get("body", "")
    bearer = logout.get("headerMap", {}).get("Authorization", "")
    if "refresh_token=[sha256:" not in body or not bearer.startswith("Bearer [sha256:"):
        raise WalkFailure(f"the logout came without the session's tokens: {body!r}, {bearer[:16]!r}")
    answered = logout.get("status", 0)
    if not 200 <= answered < 300:
        raise WalkFailure(f"the identity server answered the logout {answered}")
    left = keyring.items()
    if left:
        raise WalkFailure(f"the keyring still holds {left} of the program's items after the sign-out")
    print(f"{pictures_at}: the service saw one logout with the session's tokens, answered {answered}; "
          f"the keyring holds {left} items", flush=True)


def log_in_on_the_empty_form(session, screens, program, service):
    """The form the sign-out brought back holds nothing of the rider who left; its Log in, pressed
    without typing, keeps the form and sends no sign-in (a kept form would send the old password)."""
    text = session.text
    window = program.window()
    user = tree.wait_for(window, tree.TEXT_FIELD, text("auth", "login_username_field_text"))
    group = tree.wait_for(window, None, text("auth", "login_password_field_text"))
    password = tree.wait_for(group, tree.PASSWORD)
    held(lambda: tree.find(window, tree.BUTTON, text("auth", "login_login_button_text")), "the login form at rest")
    if tree.text_of(user) or tree.text_of(password):
        raise WalkFailure(f"the form kept the last rider's fields: {tree.text_of(user)!r}, "
                          f"{len(tree.text_of(password))} characters of password")
    read, _ = look_over(window)
    if any(RIDER in name for name in read):
        raise WalkFailure("the last rider's e-mail is still shown after the sign-out")
    session.pictures.take("02-settings/form-afresh")
    service.forget_requests()
    tree.press(tree.wait_for(window, tree.BUTTON, text("auth", "login_login_button_text"), enabled=True))

    def form_stays():
        if screens.main_bar_shown(program):
            raise WalkFailure("the empty form signed the last rider in again")
        return tree.find(window, tree.TEXT_FIELD, text("auth", "login_username_field_text"))

    held(form_stays, "the login form after the press", hold=3.0)
    session.pictures.take("02-settings/empty-press")
    seen = [(request["method"], request["path"]) for request in service.requests()]
    if any(path == TOKEN_PATH for _, path in seen):
        raise WalkFailure(f"the empty form sent a sign-in: {seen}")
    print(f"02-settings: Log in on the empty form; the service saw {seen}", flush=True)


def sign_in_screens(window, text):
    return (tree.find(window, tree.BUTTON, text("auth", "main_login_button_text"))
            or tree.find(window, tree.TEXT_FIELD, text("auth", "login_username_field_text")))
