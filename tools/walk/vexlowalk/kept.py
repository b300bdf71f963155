"""The sidebar's screens kept for the session, as a rider who keeps coming back to them (the new
rider, with an incomplete profile and one ride in the history): the profile opened; a ride again
from the history's detail, which brings the questionnaire up first, answered, and the detail
closed; the profile again, a name edited and saved (the service's update carries the
questionnaire's figures); the devices row's forget sheet opened (its Back and title shown) and
left for the classes; a class detail's
start asking about devices, the strap connected from the device list it opens; a ride on the
strap, the space bar pressed with the in-game menu closed (the ride goes on), closed without
saving; a restart that finds the strap remembered."""

import copy
import json
import os
import time
import uuid

from . import tree
from .ride import RIDE_SECONDS, START, _enabled, _workout_stage, cut_classes, seconds_of
from .screens import Screens, sidebar_title
from .steps import (is_ride_device, profile_edit, profile_save_first_name, profile_updates, questionnaire_begin,
                    questionnaire_birth_date_page, questionnaire_closed_at_start, questionnaire_finish)
from .wait import WalkFailure, held, until

NEW_RIDER = "new@vexlo.test"
NEW_RIDER_PASSWORD = "new-password"
NEW_RIDER_UUID = "fe34e8f2-cfab-59fa-b3eb-4c42b1657003"
STRAP = "HR"
# What the questionnaire answers and the profile's later save must carry alike.
ANSWERED = ("birthDate", "weeklyTrainingLevel", "weight", "hrMax", "ftp")


def kept_fixtures(source, work):
    """The ride's short classes, with one of the fixture rider's rides given to the new rider;
    returns the fixture folder."""
    folder = cut_classes(source, work)
    path = os.path.join(folder, "history.json")
    with open(path, encoding="utf-8") as file:
        history = json.load(file)
    ride = copy.deepcopy(history["activities"][0])
    ride["activityUuid"] = str(uuid.uuid4())
    ride["userUuid"] = NEW_RIDER_UUID
    history["activities"].append(ride)
    with open(path, "w", encoding="utf-8") as file:
        json.dump(history, file)
    return folder


def walk(session):
    screens = Screens(session)
    text = session.text
    service = session.start_service(media=True, arguments=[
        "--fixtures", kept_fixtures(session.source, session.work), "--video-seconds", "60"])
    program = session.launch("kept")
    screens.sign_in(program, "kept", rider=NEW_RIDER, password=NEW_RIDER_PASSWORD)
    window = program.window()

    print("-- the questionnaire the start-up brings up, closed; the profile opened", flush=True)
    questionnaire_closed_at_start(session, window)
    tree.press(screens.sidebar_row(program, "profile"))
    sign_out = text("profile", "configuration_close_session")
    held(lambda: tree.find(window, tree.BUTTON, sign_out), "the profile read-only")
    session.pictures.take("profile")

    print("-- the history's ride again with an incomplete profile: the questionnaire first", flush=True)
    tree.press(tree.wait_for(window, tree.LIST_ITEM, sidebar_title(text, "history")))
    cell = held(lambda: tree.find(window, tree.BUTTON, contains=" points"), "the history with the ride", hold=1.5)
    tree.press(cell)
    repeat = text("history", "activity_repeat_class_button")
    again = held(lambda: tree.find(window, tree.BUTTON, repeat), "the ride's detail with its class", hold=1.5)
    session.pictures.take("detail")
    tree.press(again)
    questionnaire_begin(session, window, "ride-again-")
    questionnaire_birth_date_page(session, window)
    questionnaire_finish(session, service, window, "ride-again-")
    answers = [body for body in profile_updates(service) if body.get("risksAccepted") is True][-1]
    # The ride's detail is still over the window: a rider closes it before reaching the sidebar.
    tree.press(held(lambda: tree.find(window, tree.BUTTON, repeat) and tree.find(window, tree.BUTTON, "Close"),
                    "the ride's detail again, over the window"))
    until(lambda: not tree.find(window, tree.BUTTON, repeat), "the ride's detail closed")

    print("-- back on the profile: a name edited and saved, with the questionnaire's figures", flush=True)
    tree.press(screens.sidebar_row(program, "profile"))
    held(lambda: tree.find(window, tree.BUTTON, sign_out), "the profile read-only again")
    first_name = profile_edit(session, window)
    profile_save_first_name(session, service, window, first_name, "Kept")
    saved = [body for body in profile_updates(service) if "Kept" in (body.get("firstName") or "")][-1]
    stale = {key: (answers.get(key), saved.get(key)) for key in ANSWERED if answers.get(key) != saved.get(key)}
    if stale:
        raise WalkFailure(f"the profile's save wrote older figures over the questionnaire's: {stale}")

    print("-- the devices row: the trainer known, its forget sheet opened, left for the classes", flush=True)
    connected = text("devices", "DEVICE.LIST.ROW.CONNECTED")

    def linked(name):
        row = tree.find(window, tree.BUTTON, name)
        return row is not None and tree.description_of(row) == connected

    def trainer():
        rows = [row for row in tree.find_all(window, tree.BUTTON)
                if is_ride_device(tree.name_of(row)) and tree.name_of(row) != STRAP]
        return tree.name_of(rows[0]) if rows else None

    tree.press(screens.sidebar_row(program, "devices"))
    trainer_name = held(trainer, "the trainer's row")
    tree.press(tree.wait_for(window, tree.BUTTON, trainer_name))
    until(lambda: linked(trainer_name), "the trainer connected")
    # Disconnected by the rider, it stays known: the forget link has something to forget.
    tree.press(tree.wait_for(window, tree.BUTTON, trainer_name))
    until(lambda: tree.find(window, tree.BUTTON, trainer_name) and not linked(trainer_name),
          "the trainer disconnected")
    tree.press(tree.wait_for(window, tree.BUTTON, text("devices", "DEVICE.LIST.LINK.FORGET")))
    forget_title = text("devices", "LIST.FORGET.DEVICES.TITLE")
    list_title = text("devices", "DEVICE.LIST.TITLE")
    held(lambda: tree.find(window, tree.BUTTON, text("devices", "Back")) and tree.find(window, tree.LABEL, forget_title)
         and not tree.find(window, (tree.LABEL, tree.HEADING), list_title), "the forget sheet over the toolbar")
    session.pictures.take("forget-sheet")
    tree.press(screens.sidebar_row(program, "listofclass"))

    print("-- a class detail's start: no device, the device list, the strap connected there", flush=True)
    cells = held(lambda: screens.class_cells(window), "the catalogue", hold=1.0)
    tree.press(cells[0])
    start_class = text(*START)
    start = held(lambda: tree.find(window, tree.BUTTON, start_class) if _enabled(window, start_class) else None,
                 "the class detail", hold=1.0)
    tree.press(start)
    tree.press(tree.wait_for(window, tree.BUTTON, text("app", "detail_video_connection_device_alert_move_to_connection")))
    held(lambda: tree.find(window, tree.BUTTON, "Close") and tree.find(window, tree.BUTTON, STRAP),
         "the device list in the shell's sheet")
    tree.press(tree.find(window, tree.BUTTON, STRAP))
    until(lambda: linked(STRAP), "the strap connected from the class detail's device list")
    session.pictures.take("sheet-strap-connected")
    # The sheet's Close, the later one in the tree (the class detail under it has its own).
    tree.press(tree.find_all(window, tree.BUTTON, "Close")[-1])
    until(lambda: not tree.find(window, tree.BUTTON, STRAP), "the device list closed")

    def class_start():
        """The class detail's start, the class picked again where the catalogue shows instead."""
        if _enabled(window, start_class):
            return tree.find(window, tree.BUTTON, start_class)
        cells = screens.class_cells(window)
        if cells:
            tree.press(cells[0])
        return None

    start = held(class_start, "the class detail again", hold=1.0)

    print("-- the ride on the strap: the space bar with the in-game menu closed, the ride goes on", flush=True)
    classes_row = screens.sidebar_row(program, "listofclass")
    tree.press(start)
    open_menu = text("workout", "workout_menu_open")
    until(lambda: (_workout_stage(window, classes_row, open_menu) or ("", None))[0] == "ride", "the ride",
          RIDE_SECONDS)
    left = tree.wait_for(window, None, contains=text("workout", "workout_hud_remaining_accessible").split("%")[0])

    def counting_down():
        """The time left as it counts down (the class running), once it has moved."""
        first = seconds_of(tree.current_name_of(left))
        time.sleep(1.5)
        then = seconds_of(tree.current_name_of(left))
        return then if 0 < then < first else None

    before = until(counting_down, "the class's time counting down", RIDE_SECONDS)
    tree.press_character(" ")
    time.sleep(3)
    after = seconds_of(tree.current_name_of(left))
    print(f"   {before} s left at the space bar, {after} s three seconds later", flush=True)
    if not 0 < after < before:
        raise WalkFailure(f"the ride stopped at the space bar with its menu closed ({before} s, then {after} s)")
    session.pictures.take("ride-after-space")
    toggle = tree.find(window, tree.BUTTON, open_menu)
    tree.press(toggle)
    tree.press(tree.wait_for(window, tree.BUTTON, text("workout", "PLAYER.BTN.CLOSE.TEXT")))
    close_without = held(lambda: tree.find(window, tree.BUTTON, text("workout", "player_close_without_saving"))
                         or tree.find(window, tree.BUTTON, text("app", "player_close_without_saving")), "the end question")
    tree.press(close_without)
    until(lambda: screens.main_bar_shown(program), "the main bar after the ride", RIDE_SECONDS)

    print("-- a restart: the strap remembered", flush=True)
    program.quit()
    program = session.launch("kept-restart")
    window = screens.main_bar(program)
    tree.press(screens.sidebar_row(program, "devices"))
    held(lambda: linked(STRAP), "the strap remembered and connected again", hold=1.5)
    session.pictures.take("restart-devices")
    program.quit()
    print("walk kept: done", flush=True)
