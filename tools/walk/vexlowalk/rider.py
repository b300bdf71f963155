"""The whole program as one rider meets it, in one run of the program on a fresh home: started
while the local service is down (the no-connection screen), carrying on when the service comes
up; the fixture rider signed in; every sidebar row opened; the simulated trainer and strap
connected from the devices row; the dashboard's featured class chosen, and the questionnaire its
start gate asks for answered; a class chosen in the catalogue with a level filter on and ridden
to its end (every class cut to a short clip); the ride in the history and its detail; the
profile edited and saved; Strava linked and unlinked; signed out and signed in again, the ride
still in the history.

The fixture rider's profile is complete, and the start gate asks only for an incomplete one: the
service's copy of the rider has not accepted the risks of physical activity yet, so the start-up
brings the questionnaire up (closed there) and the gate asks again.

Two reports on every screen the walk meets, from one look through its tree: each enabled control
a rider presses or types into has an accessible name; and the texts the program's string tables
give for the screen (its titles and section headings) are read there, each the name or
description of a shown node or a part of one (up to its first placeholder). The walk goes on
past a finding and fails at its end with all of them."""

import json
import os
import time

import pyatspi

from . import tree
from .ride import CLASS_SECONDS, RIDE_SECONDS, START, cut_classes, stored_rides
from .screens import RIDER, RIDER_PASSWORD, SIDEBAR_TITLES, Screens, look_over, sidebar_title
from .steps import (choose_level_filter, connect_ride_devices, profile_edit, profile_save_first_name,
                    questionnaire_begin, questionnaire_finish, ride_end)
from .thirdparty import link_and_unlink
from .wait import WalkFailure, held, until

# How long a screen's text may take to reach the tree after the screen is at rest.
TEXT_SECONDS = 10
# The fixture rider's first name, and what the walk adds to it in the profile.
FIRST_NAME = "Rita"
TYPED = "Walk"

# The texts each row's screen shows whatever the rider's data (its title and fixed headings), by
# string table and key.
SCREEN_TEXTS = {
    "dashboard": [("app", "dashboard_title_featured_class_section"), ("dashboard", "title_minutes_this_week")],
    "listofclass": [("components", "TABBAR.TITLE.CLASSES")],
    "history": [("components", "TABBAR.TITLE.HISTORY"), ("history", "title_minutes_this_week")],
    "devices": [("devices", "DEVICE.LIST.TITLE"), ("devices", "DEVICE.LIST.OTHERDEVICES.DEVICES")],
    "profile": [("profile", "profile_top_title_label_text"), ("profile", "configuration_close_session"),
                ("profile", "profile_delete_account_button")],
    "connections": [("connections", "configuration_connections"),
                    ("connections", "strava_description_disconnected")],
    "configuration": [("components", "TABBAR.TITLE.CONFIGURATION"), ("settings", "Version")],
}
# The sidebar's rows, in its order, with the string table that names each.
def rider_fixtures(source, work):
    """The service's fixtures with every class cut to the ride's short clip and the fixture
    rider's acceptance of the risks taken back; returns the fixture folder."""
    folder = cut_classes(source, work)
    path = os.path.join(folder, "users.json")
    with open(path, encoding="utf-8") as file:
        users = json.load(file)
    for user in users["users"]:
        if user["username"] == "rider@vexlo.test":
            user["profile"]["risksAccepted"] = False
    with open(path, "w", encoding="utf-8") as file:
        json.dump(users, file)
    return folder


class Findings:
    """The two reports, gathered screen by screen."""

    def __init__(self, session):
        self.text = session.text
        self.unnamed = []
        self.missing = []
        self.screens = 0

    def look(self, program, where, texts=()):
        """One look through the window: its unnamed controls, and which of `texts` ((table, key)
        pairs) it does not read. A text still missing or a control still unnamed is looked for
        again for a few seconds (a screen may add its last labels just after the one the walk
        waited for, and a look while a view is replaced may meet a control leaving the tree)."""
        wanted = [(self.text(table, key).split("%")[0].strip(), f"{table} {key}") for table, key in texts]
        deadline = time.monotonic() + TEXT_SECONDS
        while True:
            read, unnamed = look_over(program.window())
            missing = [(shown, key) for shown, key in wanted if not any(shown in name for name in read)]
            if (not missing and not unnamed) or time.monotonic() > deadline:
                break
            time.sleep(0.5)
        self.screens += 1
        self.unnamed += [f"{where}: {control}" for control in unnamed]
        self.missing += [f"{where}: {shown!r} ({key})" for shown, key in missing]

    def check(self):
        problems = []
        if self.unnamed:
            problems.append(f"controls without an accessible name: {self.unnamed}")
        if self.missing:
            problems.append(f"texts not in the accessibility tree: {self.missing}")
        if problems:
            raise WalkFailure("; ".join(problems))
        print(f"walk rider: {self.screens} screens looked at, every control named, every text read", flush=True)


def sidebar_row(session, program, key):
    return tree.wait_for(program.window(), tree.LIST_ITEM, sidebar_title(session.text, key))


def sign_in_again(session, findings, program, picture):
    """The login form a sign-out leaves starts afresh, its e-mail field empty: the rider's e-mail
    and password typed and the form sent. Pictured as `picture` before the typing."""
    text = session.text
    window = program.window()
    # The field is looked up again each time: on a slow machine the first form found can be one
    # the sign-out replaces.
    user = text("auth", "login_username_field_text")
    held(lambda: (found := tree.find(window, tree.TEXT_FIELD, user)) is not None and tree.text_of(found) == "",
         "the login form afresh, its e-mail field empty")
    group = tree.wait_for(window, None, text("auth", "login_password_field_text"))
    field = tree.wait_for(group, tree.PASSWORD)
    session.pictures.take(picture)
    findings.look(program, "the login form", [("auth", "login_login_button_text")])
    user_field = tree.find(window, tree.TEXT_FIELD, user)
    tree.type_text(user_field, RIDER)
    until(lambda: tree.text_of(user_field) == RIDER, "the user name in its field", 30)
    tree.type_text(field, RIDER_PASSWORD)
    tree.press(tree.wait_for(window, tree.BUTTON, text("auth", "login_login_button_text"), enabled=True))


def history_cells(window):
    return tree.find_all(window, tree.BUTTON, contains=" points")


def newest_ride(window, title):
    """The history's first cell (newest first) when it is the ride of the class `title`."""
    cells = history_cells(window)
    return cells[0] if cells and tree.name_of(cells[0]).startswith(f"{title}, ") else None


def walk(session):
    screens = Screens(session)
    text = session.text
    findings = Findings(session)
    fixtures = rider_fixtures(session.source, session.work)

    print("-- the program on a fresh home, the service down: the no-connection screen", flush=True)
    program = session.launch("rider")
    no_connection = text("shell", "internet_not_connected_title")
    held(lambda: tree.find(program.window(), tree.LABEL, no_connection), "the no-connection screen")
    session.pictures.take("01-no-connection")
    findings.look(program, "the no-connection screen",
                  [("shell", "internet_not_connected_title"), ("shell", "internet_not_connected_message")])

    print("-- the service up: the program carries on to the sign-in screens", flush=True)
    service = session.start_service(media=True, arguments=[
        "--fixtures", fixtures, "--video-seconds", str(CLASS_SECONDS)])
    window = program.window()
    log_in = text("auth", "main_login_button_text")
    held(lambda: not tree.find(window, tree.LABEL, no_connection) and tree.find(window, tree.BUTTON, log_in),
         "the sign-in screens once the service is back")
    session.pictures.take("02-recovered")
    findings.look(program, "the sign-in screen",
                  [("auth", "main_login_button_text"), ("auth", "main_register_button_text")])

    print("-- signed in as the fixture rider: the start-up's questionnaire, closed", flush=True)
    screens.sign_in(program, "03-sign-in")
    begin = text("questionnaire", "ftp_info_button_title")
    tree.wait_for(window, tree.BUTTON, begin, seconds=60)
    held(lambda: tree.find(window, tree.BUTTON, begin), "the questionnaire at rest")
    session.pictures.take("04-questionnaire-at-start-up")
    findings.look(program, "the questionnaire",
                  [("questionnaire", "ftp_title_label_text"), ("questionnaire", "ftp_info_label_text")])
    tree.press(tree.find(window, tree.BUTTON, text("app", "Close")))
    until(lambda: not tree.find(window, tree.BUTTON, begin), "the questionnaire closed")

    print("-- every sidebar row and its screen; the trainer and the strap from the devices row", flush=True)
    screens.main_bar(program)
    for number, key in enumerate(SIDEBAR_TITLES, start=5):
        row = sidebar_row(session, program, key)
        tree.press(row)
        first = SCREEN_TEXTS[key][0]
        held(lambda: tree.has_state(row, pyatspi.STATE_SELECTED)
             and tree.find(window, None, contains=text(*first)), f"the {key} row's screen", hold=1.5)
        session.pictures.take(f"{number:02}-row-{key}")
        findings.look(program, f"the {key} row", SCREEN_TEXTS[key])
        if key == "devices":
            connect_ride_devices(session, screens, program, window, f"{number:02}-")
            findings.look(program, "the devices row, connected",
                          [("devices", "DEVICE.LIST.MYDEVICES.DEVICES"), ("devices", "DEVICE.LIST.LINK.FORGET"),
                           ("devices", "DEVICE.LIST.LINK.SUPPORT")])

    print("-- the dashboard's featured class: the start gate asks for the questionnaire", flush=True)
    tree.press(screens.sidebar_row(program, "dashboard"))
    featured_section = text("app", "dashboard_title_featured_class_section")
    section = held(lambda: tree.find(window, (tree.LABEL, tree.HEADING), featured_section), "the featured class")
    featured = until(lambda: _first_after(section, tree.BUTTON), "the featured class's picture")
    session.pictures.take("12-dashboard")
    tree.press(featured)
    questionnaire_begin(session, window, "13-")
    print("-- page 1: the rider's birth date, weight and gender as they are", flush=True)
    next_page = text("components", "page_next")
    held(lambda: tree.find(window, tree.BUTTON, next_page), "the questionnaire's second page")
    session.pictures.take("13-parq-page1")
    findings.look(program, "the questionnaire's second page")
    tree.press(tree.find(window, tree.BUTTON, next_page))
    questionnaire_finish(session, service, window, "13-")

    print("-- the catalogue with a level filter on, a class's detail", flush=True)
    tree.press(screens.sidebar_row(program, "listofclass"))
    choose_level_filter(session, screens, window, "14-")
    cell = screens.class_cells(window)[0]
    title = tree.name_of(cell)
    tree.press(cell)
    start_class = text(*START)
    start = held(lambda: tree.find(window, tree.BUTTON, start_class) if _enabled(window, start_class) else None,
                 "the class detail", hold=2.0)
    session.pictures.take("15-class-detail")
    findings.look(program, "the class detail", [("app", "DETAIL.MORE.ABOUT.INSTRUCTOR")])

    print(f"-- {title!r} ridden to its end", flush=True)
    before = stored_rides()
    tree.press(start)
    held(lambda: not screens.main_bar_shown(program) and tree.find(window, tree.HEADING, "Vexlo"),
         "the loading screen", hold=1.0)
    session.pictures.take("16-loading")
    tree.wait_for(window, tree.BUTTON, text("workout", "workout_menu_open"), seconds=RIDE_SECONDS)
    session.pictures.take("17-ride")
    findings.look(program, "the ride")
    ride_end(session, screens, program, window, service, RIDE_SECONDS, "18-ride-")
    if stored_rides() <= before:
        raise WalkFailure("the ride is not in the program's store")

    print("-- the ride in the history, and its detail", flush=True)
    tree.press(sidebar_row(session, program, "history"))
    ride = held(lambda: newest_ride(window, title), "the ride first in the history", hold=1.5)
    session.pictures.take("19-history")
    tree.press(ride)
    repeat = text("history", "activity_repeat_class_button")
    close = held(lambda: tree.find(window, tree.BUTTON, repeat) and tree.find(window, tree.BUTTON, "Close"),
                 "the ride's detail from the history", hold=2.0)
    session.pictures.take("20-history-detail")
    findings.look(program, "the activity detail",
                  [("history", "activity_section_summary_title"), ("history", "activity_section_average_title")])
    tree.press(close)
    until(lambda: not tree.find(window, tree.BUTTON, repeat), "the detail closed")

    print("-- the profile edited and saved", flush=True)
    tree.press(screens.sidebar_row(program, "profile"))
    first_name = profile_edit(session, window, "21-")
    findings.look(program, "the profile's edit form")
    profile_save_first_name(session, service, window, first_name, TYPED, "22-")

    print("-- Strava linked and unlinked", flush=True)
    tree.press(screens.sidebar_row(program, "connections"))
    held(lambda: tree.find(window, tree.BUTTON, text("connections", "strava_connect_button_text")),
         "the connections screen")
    link_and_unlink(session, program, window, service, "23-connections-")

    print("-- signed out, and signed in again: the ride still in the history", flush=True)
    tree.press(screens.sidebar_row(program, "profile"))
    tree.press(tree.wait_for(window, tree.BUTTON, text("profile", "configuration_close_session")))
    sign_in_again(session, findings, program, "24-signed-out")
    screens.main_bar(program)
    tree.press(sidebar_row(session, program, "history"))
    held(lambda: newest_ride(window, title), "the ride in the history after signing in again", hold=1.5)
    session.pictures.take("25-history-again")
    findings.look(program, "the history after signing in again", SCREEN_TEXTS["history"])
    program.quit()
    print(f"walk rider: {stored_rides()} ride(s) stored", flush=True)
    findings.check()


def _enabled(window, name):
    node = tree.find(window, tree.BUTTON, name)
    return node is not None and tree.has_state(node, pyatspi.STATE_ENABLED)


def _first_after(node, role):
    """The first shown node of `role` that follows `node` among its parent's children (or is held
    by one of them): the featured class's picture after its section's title."""
    parent = tree.parent_of(node)
    start = node.getIndexInParent() + 1
    for index in range(start, parent.childCount):
        child = parent.getChildAtIndex(index)
        if not tree.shown(child):
            continue
        if tree.role_of(child) == role:
            return child
        found = tree.find(child, role)
        if found is not None:
            return found
    return None
