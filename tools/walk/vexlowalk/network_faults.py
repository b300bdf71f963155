"""The waits a rider meets on a bad network each end in the next screen or a message with its
retry, in the real program against the local service's faults:
1. a sign-in whose profile answer comes 30 s late: within the bound the failure with its retry
   (never the sign-in form again, never a wait without a word), and the retry lets the rider in;
2. the catalogue's pages refused (503): the page's failure and its "Try again", pressed through
   its AT-SPI press action once the service answers again, brings the classes;
3. a start on the stored session whose profile answers are cut off before their bodies (the
   gate's and the start-up's): within the bound the main bar, or the start-up's failure with its
   retry, which then lets the rider in. The service never hears a logout."""

import time

import pyatspi

from . import tree
from .screens import RIDER, Screens
from .wait import WalkFailure, held, until

PROFILE_PATH = f"/users/{RIDER}"
LOGOUT_PATH = "/auth/realms/vexlo/protocol/openid-connect/logout"
# The gate's bound on the profile download (10 s), with room for a loaded machine.
BOUND_SECONDS = 25


def walk(session):
    screens = Screens(session)
    text = session.text
    log_in = text("auth", "main_login_button_text")
    form_log_in = text("auth", "login_login_button_text")
    retry = text("shell", "start_up_retry")
    service = session.start_service()

    print("-- a sign-in whose profile answer is late: its failure and retry within the bound", flush=True)
    service.add_fault(path=PROFILE_PATH, delayMs=30000, times=1)
    service.forget_requests()
    program = session.launch("late-profile")
    screens.sign_in(program, "01-late-profile")
    window = program.window()
    pressed = time.monotonic()

    def profile_asked():
        return any(request["path"] == PROFILE_PATH for request in service.requests())

    def failure_with_retry():
        # The Log in button may be pressed again while the token request runs (a second press
        # sends nothing), not once the sign-in succeeded and its profile is awaited.
        button = tree.find(window, tree.BUTTON, form_log_in)
        if button is not None and tree.has_state(button, pyatspi.STATE_ENABLED) and profile_asked():
            raise WalkFailure("the Log in button was pressable again while the profile was awaited")
        return tree.find(window, tree.BUTTON, retry)

    until(failure_with_retry, "the profile's failure with its retry", BOUND_SECONDS)
    print(f"network faults: the failure came {time.monotonic() - pressed:.1f} s after the sign-in", flush=True)
    if tree.find(window, tree.TEXT_FIELD, text("auth", "login_username_field_text")):
        raise WalkFailure("the sign-in form came back after the late profile")
    held(lambda: tree.find(window, tree.BUTTON, retry), "the failure at rest")
    session.pictures.take("01-late-profile/failure")
    tree.press(tree.find(window, tree.BUTTON, retry))
    screens.main_bar(program)

    print("-- the catalogue's page refused: its Try again pressed through AT-SPI", flush=True)
    # Every class page refused until the failure shows (the dashboard asks for classes too).
    service.add_fault(path="/classes", status=503, times=1000)
    tree.press(screens.sidebar_row(program, "listofclass"))
    page_retry = held(lambda: tree.find(window, tree.BUTTON, text("app", "list_of_classes_retry")),
                      "the page's failure with its Try again")
    session.pictures.take("02-catalogue/page-failed")
    service.clear_faults()
    tree.press(page_retry)
    held(lambda: screens.class_cells(window) and not tree.find(window, tree.BUTTON,
                                                                text("app", "list_of_classes_retry")),
         "the classes after the Try again")
    session.pictures.take("02-catalogue/page-loaded")
    program.quit()

    print("-- a start whose profile answers are cut off: the main bar or the retry within the bound", flush=True)
    service.forget_requests()
    service.add_fault(path=PROFILE_PATH, drop=True, times=2)
    program = session.launch("cut-profile")
    window = program.window()

    def decided():
        if tree.find(window, tree.BUTTON, log_in):
            raise WalkFailure("the start with a cut-off profile showed the sign-in screens")
        return screens.main_bar_shown(program) or tree.find(window, tree.BUTTON, retry)

    until(decided, "the main bar or the start-up's retry", 2 * BOUND_SECONDS)
    session.pictures.take("03-cut-profile/decided")
    if not screens.main_bar_shown(program):
        tree.press(held(lambda: tree.find(window, tree.BUTTON, retry), "the start-up's failure at rest"))
    screens.main_bar(program)
    session.pictures.take("03-cut-profile/main-bar")
    seen = [(request["method"], request["path"]) for request in service.requests()]
    if any(path == LOGOUT_PATH for _, path in seen):
        raise WalkFailure(f"the program signed out at the identity server: {seen}")
    program.quit()
