"""A class ridden from the main bar: the simulated trainer and strap connected from the devices
screen, a class, its start, the loading screen, the countdown, a pause from the ride's context
menu (opened with the menu key), the in-game menu sliding in (the debug overlay, the menu's device list in the shell's sheet, its gear buttons in MANUAL, then
AUTO again), the end question answered with continue, a block change, the end, and the saved ride
in its activity detail over the main bar. The ride is then in the program's store and at the local
service's upload route. Every class is cut to a 60 s clip of two blocks, so the ride changes block
before the video's end saves it."""

import glob
import json
import os
import shutil
import sqlite3
import pyatspi

from . import tree
from .screens import Screens
from .steps import connect_ride_devices, ride_end, ride_rows, summary_close, uploads
from .wait import WalkFailure, held, until

CLASS_SECONDS = 60
# A ride lasts its class; the walk allows for a loaded machine on top.
RIDE_SECONDS = 300


def cut_classes(source, work):
    """The fixture catalogue with every class cut to the clip's two blocks (40 s, then 20 s
    harder); returns the fixture folder."""
    folder = os.path.join(work, "ride-fixtures")
    shutil.copytree(os.path.join(source, "tools/local-service/fixtures"), folder)
    path = os.path.join(folder, "classes.json")
    with open(path, encoding="utf-8") as file:
        catalogue = json.load(file)
    for item in catalogue if isinstance(catalogue, list) else catalogue["classes"]:
        item["duration"] = CLASS_SECONDS * 1000
        item["blocks"] = [
            {"zone": 2, "duration": 40000, "type": 1, "power": {"min": 56, "max": 75},
             "cadence": {"min": 85, "max": 95}, "pulse": {"min": 120, "max": 140}},
            {"zone": 4, "duration": 20000, "type": 1, "power": {"min": 91, "max": 105},
             "cadence": {"min": 90, "max": 100}, "pulse": {"min": 150, "max": 165}},
        ]
    with open(path, "w", encoding="utf-8") as file:
        json.dump(catalogue, file)
    return folder


def stored_rides():
    """The rides in the store of the session's rider."""
    stores = glob.glob(os.path.join(os.environ["XDG_DATA_HOME"], "**", "vexlo3.sqlite"), recursive=True)
    if not stores:
        return 0
    with sqlite3.connect(stores[0]) as store:
        return store.execute('SELECT count(*) FROM "Activity"').fetchone()[0]


def walk(session):
    screens = Screens(session)
    text = screens.text
    print("-- a sign-in as the fixture rider, with the class video served", flush=True)
    service = session.start_service(media=True, arguments=[
        "--fixtures", cut_classes(session.source, session.work), "--video-seconds", str(CLASS_SECONDS)])
    program = session.launch("ride")
    screens.sign_in(program, "ride")
    window = screens.main_bar(program)
    before = stored_rides()

    print("-- the trainer and the strap connected from their rows", flush=True)
    connect_ride_devices(session, screens, program, window)

    print("-- a class, its start", flush=True)
    tree.press(screens.sidebar_row(program, "listofclass"))
    cells = held(lambda: screens.class_cells(window), "the catalogue", hold=2.0)
    session.pictures.take("catalogue")
    tree.press(cells[0])
    start = held(lambda: tree.find(window, tree.BUTTON, "start class") if _enabled(window, "start class") else None,
                 "the class detail", hold=2.0)
    session.pictures.take("detail")
    tree.press(start)

    print("-- loading, countdown, the ride", flush=True)
    # The workout's loading screen over the main bar: its logo, and no sidebar.
    held(lambda: not screens.main_bar_shown(program) and tree.find(window, tree.HEADING, "Vexlo"),
         "the loading screen", hold=1.0)
    session.pictures.take("loading")
    open_menu = text("workout", "workout_menu_open")
    close_menu = text("workout", "workout_menu_close")
    # Pictured past its first figure, as a rider sees it (the first one fades in); it lasts a few
    # seconds, so the walk takes what it finds from the second figure on.
    # On a loaded machine one look through the whole tree can take longer than the countdown
    # lasts: a walk that first finds the ride already going says so and goes on without the
    # countdown's picture.
    seen = until(lambda: ("countdown" if _countdown(window) in ("2", "1", "Go")
                          else "ride" if tree.find(window, tree.BUTTON, open_menu) else None),
                 "the countdown past its first figure, or the ride", RIDE_SECONDS)
    if seen == "countdown":
        session.pictures.take("countdown")
    else:
        print("   (the countdown was over before the walk saw it)", flush=True)
    tree.wait_for(window, tree.BUTTON, open_menu, seconds=RIDE_SECONDS)
    # The head-up display with its top bar and the menu's toggle; the ride is paused at once, so
    # the walk's steps below do not eat into the class's few seconds.
    session.pictures.take("ride")

    print("-- a pause from the ride's context menu, opened with the menu key", flush=True)
    # Pause is chosen as soon as it is found (the class runs until then); the menu is then opened
    # again on the paused ride and looked at.
    tree.press_key("Menu")
    tree.press(tree.wait_for(program.app, tree.MENU_ITEM, text("workout", "Pause")))
    until(lambda: not tree.find(program.app, tree.MENU_ITEM, text("workout", "Pause")), "the context menu closed")
    tree.press_key("Menu")
    tree.wait_for(program.app, tree.MENU_ITEM, text("workout", "Play"))
    # The trainer takes a target power and the ride starts in AUTO.
    for key in ("PLAYER.BTN.CONNECTIONS.TEXT", "PLAYER.BTN.CLOSE.TEXT", "ERG Activated"):
        tree.wait_for(program.app, tree.MENU_ITEM, text("workout", key))
    held(lambda: tree.find(program.app, tree.MENU_ITEM, text("workout", "Play")), "the context menu at rest")
    session.pictures.take("context-menu")
    tree.press_key("Escape")
    held(lambda: not tree.find(program.app, tree.MENU_ITEM, text("workout", "Play")), "the context menu closed")

    print("-- the in-game menu slides in, the ride paused", flush=True)
    tree.press(tree.find(window, tree.BUTTON, open_menu))
    # The menu's button names the menu open once it shows; its buttons are read after that.
    tree.wait_for(window, tree.BUTTON, close_menu)
    held(lambda: tree.find(window, tree.BUTTON, text("workout", "workout_play_button")), "the pause")
    session.pictures.take("paused")

    print("-- the debug overlay, with the developer's key", flush=True)
    device_watts = text("workout", "Device Watts")
    tree.press_key("F12")
    held(lambda: tree.find(window, tree.LABEL, contains=device_watts), "the debug overlay")
    session.pictures.take("debug-overlay")
    tree.press_key("F12")
    held(lambda: not tree.find(window, tree.LABEL, contains=device_watts), "the debug overlay gone")

    print("-- the device list from the in-game menu, in the shell's sheet, and closed", flush=True)
    tree.press(tree.find(window, tree.BUTTON, text("workout", "TABBAR.TITLE.LISTDEVICE")))
    # The sheet lists the connected trainer and strap, with the readiness light in its toolbar.
    held(lambda: tree.find(window, tree.BUTTON, "Close") and ride_rows(window), "the device list over the ride",
         hold=1.5)
    session.pictures.take("menu-devices")
    tree.press(tree.find(window, tree.BUTTON, "Close"))
    held(lambda: not tree.find(window, tree.BUTTON, "Close") and tree.find(window, tree.BUTTON, close_menu),
         "the device list closed, the menu still open")

    print("-- MANUAL on the trainer: the gear buttons, a gear up, then AUTO again", flush=True)
    gear_up = text("workout", "workout_gear_up")
    tree.press(tree.wait_for(window, tree.BUTTON, text("workout", "PLAYER.BTN.ERG.SELECTOR.MANUAL")))
    tree.press(tree.wait_for(window, tree.BUTTON, gear_up))
    gear = text("workout", "workout_gear_accessible").split("%")[0]
    held(lambda: tree.find(window, tree.LABEL, gear + "2"), "the second gear", hold=1.0)
    session.pictures.take("menu-gears")
    tree.press(tree.wait_for(window, tree.BUTTON, text("workout", "PLAYER.BTN.ERG.SELECTOR.AUTO")))
    held(lambda: tree.find(window, tree.BUTTON, gear_up) is None, "the gear buttons gone in AUTO")
    session.pictures.take("menu-auto")

    print("-- the end question, answered with continue: the ride goes on, the menu closes", flush=True)
    tree.press(tree.find(window, tree.BUTTON, text("workout", "PLAYER.BTN.CLOSE.TEXT")))

    def button(key):
        """The button a key names, in whichever table the program read it from."""
        for table in ("workout", "app"):
            node = tree.find(window, tree.BUTTON, text(table, key))
            if node is not None:
                return node
        return None

    # Under five minutes ridden the question offers to close without saving.
    held(lambda: button("player_continue_inGame") and button("player_close_without_saving"), "the end question")
    session.pictures.take("end-question")
    # From here the class runs: the walk looks only at the nodes it already holds (one call a
    # look), so a loaded machine does not let the class run out under a look through the tree.
    keep_riding = button("player_continue_inGame")
    toggle = tree.find(window, tree.BUTTON, close_menu)
    if toggle is None:
        raise WalkFailure("no menu button beside the end question")
    tree.press(keep_riding)
    until(lambda: not tree.shown(keep_riding) and tree.current_name_of(toggle) == open_menu,
          "the ride again, its menu closed")

    print("-- a block change", flush=True)
    # The next block is announced for the first block's last ten seconds.
    next_block = text("workout", "workout_next_block_accessible").split("%")[0]
    until(lambda: tree.find(window, tree.LABEL, contains=next_block), "the next block's announcement",
          RIDE_SECONDS)
    session.pictures.take("next-block")
    until(lambda: not tree.find(window, tree.LABEL, contains=next_block), "the block change", RIDE_SECONDS)
    held(lambda: tree.find(window, tree.BUTTON, open_menu), "the new block's figures", hold=1.5)
    session.pictures.take("block-change")

    print("-- the end, the saved ride in its activity detail", flush=True)
    ride_end(session, screens, program, window, service, RIDE_SECONDS)
    repeat = text("history", "activity_repeat_class_button")

    print("-- the history, and the ride's detail opened from it", flush=True)
    tree.press(tree.wait_for(window, tree.LIST_ITEM, text("history", "sidebar_history")))
    cell = held(lambda: tree.find(window, tree.BUTTON, contains=" points"), "the history with the ride", hold=1.5)
    session.pictures.take("history")
    tree.press(cell)
    close = held(lambda: tree.find(window, tree.BUTTON, repeat) and summary_close(window),
                 "the ride's detail from the history", hold=2.0)
    session.pictures.take("detail-from-history")

    print("-- the uploaded ride's share menu: its link copied", flush=True)
    tree.press(tree.wait_for(window, tree.BUTTON, text("components", "share_button")))
    copy = held(lambda: tree.find(window, tree.BUTTON, text("components", "share_copy_link")), "the share menu")
    for service_key in ("share_open_in_browser", "share_mail"):
        tree.wait_for(window, tree.BUTTON, text("components", service_key))
    session.pictures.take("share-menu")
    tree.press(copy)
    held(lambda: not tree.find(window, tree.BUTTON, text("components", "share_copy_link")), "the share menu closed")
    tree.press(close)
    held(lambda: not tree.find(window, tree.BUTTON, repeat), "the detail closed")
    program.quit()
    after = stored_rides()
    if after <= before:
        raise WalkFailure(f"no ride in the store ({before} before, {after} after)")
    print(f"walk ride: {after} ride(s) stored, {uploads(service)} upload(s)", flush=True)


def _enabled(window, name):
    node = tree.find(window, tree.BUTTON, name)
    return node is not None and tree.has_state(node, pyatspi.STATE_ENABLED)


def _countdown(window):
    """The countdown's figure ("3", "2", "1", "Go") while it shows, else None."""
    for label in tree.find_all(window, tree.LABEL):
        if tree.name_of(label) in ("3", "2", "1", "Go"):
            return tree.name_of(label)
    return None

