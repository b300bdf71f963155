"""The dashboard and the settings: the update screen while a newer version is published; the
launch animation's logo frames; the main bar at once after the sign-in, the signed-in start-up
finishing behind it; the dashboard first, with its synchronisation banner, featured class and
suggestions; the featured class pressed without a device, its question hung from the card and
closed with Escape; the settings row with its rows, links and version, the profile in its
detail column (the fixture rider's avatar in its header), its profile row and its devices row;
back on the dashboard, the last activities: six cards of the rider's uploaded rides (the history
at the service grown by several weeks of rides), one of them opened in its detail and closed."""

import pyatspi

from . import tree
from .history import several_weeks
from .screens import Screens
from .wait import WalkFailure, held, until

# The fixture rider's first name.
FIRST_NAME = "Rita"
# The levels a class card shows along its top (in capitals); the featured class shows none.
LEVELS = ("LEVEL.EASY", "LEVEL.MEDIUM", "LEVEL.HARD", "LEVEL.VERYHARD")


def page_down_until(found, what):
    """Pages down the focused dashboard until `found()` finds what it looks for (only what is in
    view is in the tree)."""

    def shown():
        if found() is None:
            tree.press_key("Page_Down")
            return None
        return True

    until(shown, what, 60, every=0.5)


def class_cards(window, text):
    """The class cards in view: buttons with a level along their top."""
    levels = {text("app", level).upper() for level in LEVELS}
    return [button for button in tree.find_all(window, tree.BUTTON)
            if any(tree.find(button, tree.LABEL, level) is not None for level in levels)]


def featured_card(window, text):
    """The featured class's card (the tall button right under its section's title), or None."""
    section = tree.find(window, tree.LABEL, text("app", "dashboard_title_featured_class_section"))
    below = tree.extents(section) if section is not None else None
    if below is None:
        return None
    return next((button for button in tree.find_all(window, tree.BUTTON)
                 if (box := tree.extents(button)) and 0 <= box[1] - (below[1] + below[3]) <= 48 and box[3] >= 400),
                None)


def walk(session):
    screens = Screens(session)
    text = screens.text

    print("-- a newer version published: the update screen replaces the window's content", flush=True)
    # The rider's history at the service grown by several weeks of uploaded rides.
    fixtures, rides = several_weeks(session.source, session.work)
    service = session.start_service(arguments=["--fixtures", fixtures])
    service.set_version("9.0")
    program = session.launch("update")
    update = text("settings", "update_app_update_button_text")
    held(lambda: tree.find(program.window(), tree.BUTTON, update), "update screen at rest")
    tree.wait_for(program.window(), tree.HEADING, text("settings", "update_app_title_text"))
    session.pictures.take("update/appVersionView")
    program.quit()
    service.set_version("0.1.0")

    print("-- the launch animation: the logo's frames turning", flush=True)
    program = session.launch("first-start")
    tree.wait_for(program.window(), tree.LABEL, text("shell", "launch_greeting"))
    for picture in range(3):
        session.pictures.take(f"launch/frame-{picture}")

    print("-- signed in: the main bar at once, the dashboard first, the start-up finishing behind it", flush=True)
    # A slow instructors' download keeps the start-up running a while: the main bar does not wait.
    service.add_fault(path="/instructors", delayMs=6000, times=1)
    screens.sign_in(program, "first-start")
    hello = text("dashboard", "list_of_classes_greeting_message").replace("%@", FIRST_NAME)
    screens.main_bar(program)
    session.pictures.take("greeting/mainBarDuringStartUp")

    dashboard = screens.sidebar_row(program, "dashboard")
    until(lambda: tree.has_state(dashboard, pyatspi.STATE_SELECTED), "the dashboard row selected first")
    tree.wait_for(program.window(), tree.HEADING, hello)
    held(lambda: tree.find(program.window(), tree.LABEL, text("app", "dashboard_title_featured_class_section")),
         "the dashboard's featured class at rest")
    # The fixture rider has not linked Strava: the synchronisation banner stands above the class.
    tree.wait_for(program.window(), None, text("connections", "banner_tutorial_no_show_more"))
    session.pictures.take("dashboard/dashboard")
    screens.expect_named(program, "the dashboard")

    print("-- the featured class pressed without a device: the question hangs from the card", flush=True)
    window = program.window()
    card = until(lambda: featured_card(window, text), "the featured class's card")
    tree.press(card)
    anyway = text("app", "detail_video_connection_device_alert_continue")
    held(lambda: tree.find(window, tree.BUTTON, anyway), "the no-device question under the featured class")
    # Anchored on the card: centred under it, moved up over it where the window ends first.
    question = tree.extents(tree.find(window, tree.BUTTON, anyway))
    box = tree.extents(card)
    if abs((question[0] + question[2] / 2) - (box[0] + box[2] / 2)) > 2 or question[1] < box[1]:
        raise WalkFailure(f"the question {question} does not hang from the card {box}")
    session.pictures.take("dashboard/featured-no-device")
    # Escape closes it without an answer: no workout, and the card asks again at the next press.
    tree.press_key("Escape")
    held(lambda: not tree.find(window, tree.BUTTON, anyway), "the question gone without an answer")

    # Below the featured class, as a person gets there: the page keys on the dashboard.
    reload_button = text("dashboard", "dashboard_button_reload_random")
    tree.focus(tree.wait_for(program.window(), pyatspi.ROLE_PANEL, hello), confirmed=False)

    page_down_until(lambda: tree.find(program.window(), tree.BUTTON, reload_button),
                    "the suggested classes scrolled into view")
    for _ in range(3):
        tree.press_key("Page_Down")
    held(lambda: tree.find(program.window(), tree.BUTTON, reload_button), "the suggestions at rest")
    # The cards are made once the strip comes into view: three of the four fill the row's width.
    until(lambda: len(class_cards(program.window(), text)) >= 3, "the suggested classes' cards in view")
    session.pictures.take("dashboard/suggestions")

    print("-- the settings: rows, links and version; its devices row", flush=True)
    settings = screens.sidebar_row(program, "configuration")
    tree.press(settings)
    until(lambda: tree.has_state(settings, pyatspi.STATE_SELECTED), "the settings row selected")
    sign_out = text("profile", "configuration_close_session")
    held(lambda: tree.find(program.window(), tree.LABEL, "0.1.0 (1)")
         and tree.find(program.window(), tree.BUTTON, sign_out), "settings at rest, the profile beside them")
    session.pictures.take("settings/configuration")
    screens.expect_named(program, "the settings")
    profile = tree.wait_for(program.window(), tree.BUTTON, text("profile", "profile_top_title_label_text"))
    tree.press(profile)
    until(lambda: tree.has_state(profile, pyatspi.STATE_SELECTED), "the profile row open")
    held(lambda: tree.find(program.window(), tree.BUTTON, sign_out), "the profile row's profile at rest")
    session.pictures.take("settings/profile")
    devices = tree.wait_for(program.window(), tree.BUTTON, text("components", "TABBAR.TITLE.LISTDEVICE"))
    tree.press(devices)
    until(lambda: tree.has_state(devices, pyatspi.STATE_SELECTED), "the devices row open")
    held(lambda: tree.has_state(devices, pyatspi.STATE_SELECTED), "the devices screen at rest")
    session.pictures.take("settings/devices")

    print("-- back on the dashboard", flush=True)
    tree.press(dashboard)
    held(lambda: tree.find(program.window(), tree.HEADING, hello), "the dashboard again")

    print(f"-- the last activities: six of the rider's {rides} uploaded rides, newest first", flush=True)
    window = program.window()
    tree.focus(tree.wait_for(window, pyatspi.ROLE_PANEL, hello), confirmed=False)
    title = text("history", "dashboard_title_last_sessions_section")

    # The section is at the bottom of the dashboard: the page keys take it into view, and the
    # rest of the way down to show every card.
    page_down_until(lambda: tree.find(window, None, title), "the last activities scrolled into view")
    for _ in range(12):
        tree.press_key("Page_Down")

    def cards():
        found = tree.find_all(window, tree.BUTTON, contains=" points")
        return found if len(found) >= 6 else None

    shown = held(cards, "the last activities' cards", hold=2.0)
    if len(shown) != 6:
        raise WalkFailure(f"{len(shown)} last-activity cards, not six")
    for card in shown:
        print(f"   card: {tree.name_of(card)}", flush=True)
    downloads = [request for request in service.requests()
                 if request["method"] == "GET" and request["path"].startswith("/files/activities/")]
    print(f"   {len(downloads)} activity document(s) downloaded for cards whose class was not stored", flush=True)
    session.pictures.take("dashboard/last-activities")

    print("-- a card opens its ride's detail, closed back to the dashboard", flush=True)
    tree.press(shown[0])
    delete = text("components", "activity_alert_delete_title")
    held(lambda: tree.find(window, tree.BUTTON, delete) and tree.find(window, tree.BUTTON, "Close"),
         "the ride's detail from the dashboard", hold=2.0)
    session.pictures.take("dashboard/last-activity-detail")
    tree.press(tree.find(window, tree.BUTTON, "Close"))
    held(lambda: not tree.find(window, tree.BUTTON, delete) and cards(), "the dashboard after the detail")
    program.quit()
