"""The start: the no-connection screen with the service down; the launch, the sign-in screens and
a sign-in typed into the form; a restart straight to the main bar on the stored session; the Help
menu of the running program, and later launches handing it their links."""

import pyatspi

from . import tree
from .screens import Screens, sidebar_title
from .wait import WalkFailure, held, until

CLASS_ID = "0f8fad5b-d9cb-469f-a165-70867728950e"


def walk(session):
    screens = Screens(session)
    text = screens.text

    print("-- the local service down: the no-connection screen", flush=True)
    program = session.launch("service-down")
    title = text("shell", "internet_not_connected_title")
    held(lambda: tree.find(program.window(), tree.LABEL, title), "no-connection screen")
    session.pictures.take("service-down/noConnection")
    program.quit()

    print("-- the service up, no stored session: a sign-in as the fixture rider", flush=True)
    session.start_service()
    program = session.launch("first-start")
    greeting = text("shell", "launch_greeting")
    tree.wait_for(program.window(), tree.LABEL, greeting)
    session.pictures.take("first-start/launch")
    # The launch in its stride: the circle grown, the logo turning over the primary colour.
    held(lambda: tree.find(program.window(), tree.LABEL, greeting), "the launch at rest")
    session.pictures.take("first-start/launch-logo")
    screens.sign_in(program, "first-start", check_tab_order=True)
    screens.main_bar(program)
    held(lambda: screens.sidebar_row(program, "listofclass"), "main bar at rest")
    session.pictures.take("first-start/mainBar")
    screens.expect_named(program, "the main bar")
    program.quit()

    print("-- a restart with the stored session: straight to the main bar", flush=True)
    program = session.launch("restart")
    tree.wait_for(program.window(), tree.LABEL, greeting)
    session.pictures.take("restart/launch")
    log_in = text("auth", "main_login_button_text")

    def main_bar_without_sign_in():
        window = program.window()
        if tree.find(window, tree.BUTTON, log_in):
            raise WalkFailure("the restart showed the sign-in screens despite the stored session")
        return tree.find(window, tree.LIST_ITEM, sidebar_title(text, "listofclass"))

    held(main_bar_without_sign_in, "main bar after the restart")
    session.pictures.take("restart/mainBar")
    screens.expect_tab_order(program, "the main bar", [
        *(sidebar_title(text, row) for row in ("dashboard", "listofclass", "history", "devices", "profile",
                                               "connections", "configuration")),
        text("shell", "sidebar_toggle"),
        text("dashboard", "list_of_classes_greeting_message").replace("%@", "Rita")])
    program.quit()

    print("-- the running program: its Help menu, then links handed over by later launches", flush=True)
    running = session.launch("running")
    window = screens.main_bar(running)
    tree.press(tree.wait_for(window, (tree.BUTTON, tree.MENU_BUTTON), text("shell", "menu_help")))
    _expect_menu(running, "the Help menu", [text("shell", "configuration_feedback"), "-",
                                             text("shell", "configuration_privacy_policy"),
                                             text("shell", "configuration_terms_conditions")])
    held(lambda: _menu_entries(running), "Help menu open")
    session.pictures.take("running/menu-help")
    tree.press_key("Escape")
    until(lambda: not _menu_entries(running), "the Help menu closed")

    print("-- the window's other menus, and About from the File menu", flush=True)
    for key, entries_expected in (("menu_edit", ["menu_undo", "menu_redo", "menu_cut", "menu_copy", "menu_paste",
                                                  "menu_select_all"]),
                                  ("menu_window", ["menu_minimize", "menu_zoom"]),
                                  ("menu_file", ["menu_about", "menu_quit"])):
        tree.press(tree.wait_for(window, (tree.BUTTON, tree.MENU_BUTTON), text("shell", key)))
        _expect_menu(running, f"the {key} menu", [text("shell", entry) for entry in entries_expected])
        if key != "menu_file":
            tree.press_key("Escape")
            until(lambda: not _menu_entries(running), f"the {key} menu closed")
    tree.press(tree.wait_for(running.app, tree.MENU_ITEM, text("shell", "menu_about")))
    version = text("shell", "about_version").replace("%@", "")
    held(lambda: tree.find(running.app, tree.LABEL, contains=version), "the About panel")
    session.pictures.take("running/about")
    tree.press_key("Escape")
    until(lambda: not tree.find(running.app, tree.LABEL, contains=version), "the About panel closed")

    classes = screens.sidebar_row(running, "listofclass")
    devices = screens.sidebar_row(running, "devices")
    tree.press(devices)
    until(lambda: tree.has_state(devices, pyatspi.STATE_SELECTED), "the devices row selected")
    hand_over(session, "link-class", f"vexlofitness://classdetails?id={CLASS_ID}")
    until(lambda: tree.has_state(classes, pyatspi.STATE_SELECTED), "the class link's classes row selected")

    # A link that is not well formed never reaches the running program; the later launch still
    # ends. Links are handled in order, so once the next one shows, the first was refused.
    tree.press(devices)
    until(lambda: tree.has_state(devices, pyatspi.STATE_SELECTED), "the devices row selected again")
    hand_over(session, "link-malformed", "vexlofitness://classdetails?id=42")
    hand_over(session, "link-dashboard", "vexlofitness://dashboard")
    dashboard = screens.sidebar_row(running, "dashboard")

    def dashboard_shown():
        if tree.has_state(classes, pyatspi.STATE_SELECTED):
            raise WalkFailure("a malformed class link reached the running program")
        return tree.has_state(dashboard, pyatspi.STATE_SELECTED)

    until(dashboard_shown, "the dashboard link's screen")
    screens.expect_named(running, "the main bar with its links")
    running.quit()


def hand_over(session, name, link):
    """A later launch with `link`: it hands the link to the running program and ends at once,
    without opening a display (it is given one nothing serves)."""
    session.launch(name, [link], {"DISPLAY": ":4095", "WAYLAND_DISPLAY": "", "QT_QPA_PLATFORM": "xcb"}).expect_exit(0)


def _expect_menu(program, what, expected):
    """The open menu's entries come to be `expected`: a look while the menu opens may read only
    some of them."""
    seen = [None]

    def complete():
        seen[0] = _menu_entries(program)
        return seen[0] == expected

    try:
        until(complete, f"{what}'s entries")
    except WalkFailure:
        raise WalkFailure(f"{what} holds {seen[0]}, not {expected}") from None


def _menu_entries(program):
    """The open menu's entries in order ("-" for a separator), or None while no menu is open."""
    items = tree.find_all(program.app, tree.MENU_ITEM)
    return [tree.name_of(item) or "-" for item in items] or None
