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
import re
import shutil
import sqlite3
import time

import pyatspi

from . import tree
from .screens import Screens, sidebar_title
from .steps import connect_ride_devices, ride_end, ride_rows, summary_close, uploads
from .wait import WalkFailure, held, until

CLASS_SECONDS = 60
# The class detail's start button, named by its label (the key of the program's string table).
START = ("app", "DETAIL.CLASS.STARTBTN.TITLE")
# A ride lasts its class; the walk allows for a loaded machine on top.
RIDE_SECONDS = 300


def cut_classes(source, work, seconds=CLASS_SECONDS):
    """The fixture catalogue with every class cut to the clip's `seconds` in two blocks (two
    thirds, then a harder third: 40 s and 20 s of the 60 s clip); returns the fixture folder."""
    first = seconds * 2 // 3
    folder = os.path.join(work, "ride-fixtures")
    shutil.copytree(os.path.join(source, "tools/local-service/fixtures"), folder)
    path = os.path.join(folder, "classes.json")
    with open(path, encoding="utf-8") as file:
        catalogue = json.load(file)
    for item in catalogue if isinstance(catalogue, list) else catalogue["classes"]:
        item["duration"] = seconds * 1000
        item["blocks"] = [
            {"zone": 2, "duration": first * 1000, "type": 1, "power": {"min": 56, "max": 75},
             "cadence": {"min": 85, "max": 95}, "pulse": {"min": 120, "max": 140}},
            {"zone": 4, "duration": (seconds - first) * 1000, "type": 1, "power": {"min": 91, "max": 105},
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
    start_class = text(*START)
    start = held(lambda: tree.find(window, tree.BUTTON, start_class) if _enabled(window, start_class) else None,
                 "the class detail", hold=2.0)
    session.pictures.take("detail")
    # Held from here: the sidebar's row shows while the main bar does, one call a look.
    classes_row = screens.sidebar_row(program, "listofclass")
    tree.press(start)

    print("-- loading, countdown, the ride", flush=True)
    open_menu = text("workout", "workout_menu_open")
    close_menu = text("workout", "workout_menu_close")
    # The workout runs on its own from here, whatever the walk does: each look is one pass through
    # the tree that names the stage it shows (the loading screen over the main bar: its logo and
    # no sidebar; the countdown; the ride, with its menu's toggle). The countdown is pictured past
    # its first figure, as a rider sees it (the first one fades in). On a loaded machine a look
    # can take longer than the loading screen or the countdown lasts: the walk says which it did
    # not see and goes on; the class itself starts only after them.
    stage, node = until(lambda: _workout_stage(window, classes_row, open_menu), "the workout's loading screen",
                        RIDE_SECONDS)
    if stage == "loading":
        session.pictures.take("loading")
        stage, node = until(lambda: _workout_stage(window, classes_row, open_menu, past="loading"),
                            "the countdown past its first figure, or the ride", RIDE_SECONDS)
    else:
        print("   (the loading screen was over before the walk saw it)", flush=True)
    if stage == "countdown":
        session.pictures.take("countdown")
        stage, node = until(lambda: _workout_stage(window, classes_row, open_menu, past="countdown"), "the ride",
                            RIDE_SECONDS)
    else:
        print("   (the countdown was over before the walk saw it)", flush=True)
    toggle = node

    print("-- a pause from the ride's context menu, opened with the menu key", flush=True)
    # The ride is paused at once, so the walk's steps below do not eat into the class's few
    # seconds: Pause is chosen as soon as it is found in the menu (the class runs until then),
    # and the ride is pictured after it; the menu is then opened again on the paused ride and
    # looked at.
    menu, pause = until(_menu_key_until(lambda: _context_menu_item(program, window, text("workout", "Pause"))
                                        or _ended(toggle)), "the context menu's Pause")
    tree.press(pause)
    held(lambda: not tree.shown(pause) and not tree.shown(menu), "the context menu closed")
    # The head-up display with its top bar and the menu's toggle; the time left is held for the
    # class's later steps (the top bar hides while the in-game menu is open).
    session.pictures.take("ride")
    left = tree.wait_for(window, None, contains=text("workout", "workout_hud_remaining_accessible").split("%")[0])
    print(f"   paused with {seconds_of(tree.current_name_of(left))} s of the class left", flush=True)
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
    ride_nodes = RideNodes(toggle, left, open_menu, text("workout", "workout_next_block_accessible").split("%")[0])
    tree.press(keep_riding)
    until(lambda: not tree.shown(keep_riding) and tree.current_name_of(toggle) == open_menu,
          "the ride again, its menu closed")

    print("-- a block change", flush=True)
    _block_change(session, ride_nodes)

    print("-- the end, the saved ride in its activity detail", flush=True)
    ride_end(session, screens, program, window, service, RIDE_SECONDS)
    repeat = text("history", "activity_repeat_class_button")

    print("-- the history, and the ride's detail opened from it", flush=True)
    tree.press(tree.wait_for(window, tree.LIST_ITEM, sidebar_title(text, "history")))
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
    expect_class_pictures(uploaded_documents(service))
    print(f"walk ride: {after} ride(s) stored, {uploads(service)} upload(s)", flush=True)


def expect_class_pictures(documents):
    """Each uploaded ride went up with the class it rode, its pictures' addresses with it (the
    large one may be null); at least one ride went up."""
    if not documents:
        raise WalkFailure("no ride went up to the service")
    for document in documents:
        ridden = document.get("dezedozClass") or {}
        if not ridden.get("smallThumbnailUrl") or "bigThumbnailUrl" not in ridden:
            raise WalkFailure(f"a ride went up without its class's thumbnails: class members {sorted(ridden)}")


def uploaded_documents(service):
    """The activity documents the service received at its upload route (the multipart body's
    activity.json), oldest first."""
    return [uploaded_document(request) for request in service.requests()
            if request["method"] == "POST" and re.fullmatch(r"/users/[^/]+/activities", request["path"])]


def uploaded_document(request):
    """The activity document of one recorded upload request (its multipart body's activity.json)."""
    body = request.get("body") or ""
    start = body.find("\r\n\r\n", body.find('filename="activity.json"'))
    end = body.rfind("\r\n--")
    if start < 0 or end <= start:
        raise WalkFailure("an upload without its activity.json file")
    return json.loads(body[start + 4:end])


class RideNodes:
    """What the walk reads while the class runs, each a node it holds: the menu's toggle (the ride
    shows while it is shown and names the menu closed), the time left, and the next block's
    announcement, found among the toggle's neighbours in the tree (the head-up display's items)."""

    def __init__(self, toggle, left, open_menu, next_block):
        self.toggle = toggle
        self.left = left
        self.open_menu = open_menu
        self.next_block = next_block
        self.hud = tree.parent_of(toggle)
        # Held from the start where the tree lists the hidden announcement, else found once shown.
        self._announcement = self._find_announcement(shown_only=False)

    def riding(self):
        return tree.shown(self.toggle) and tree.current_name_of(self.toggle) == self.open_menu

    def seconds_left(self):
        """The class's time left as the ride shows it; -1 once it shows none."""
        return seconds_of(tree.current_name_of(self.left)) if tree.shown(self.left) else -1

    def announced(self):
        if self._announcement is None:
            self._announcement = self._find_announcement(shown_only=True)
        return self._announcement is not None and tree.shown(self._announcement)

    def _find_announcement(self, shown_only):
        for node in tree.children(self.hud) if self.hud is not None else []:
            if (tree.role_of(node) == tree.LABEL and self.next_block in tree.name_of(node)
                    and (not shown_only or tree.shown(node))):
                return node
        return None


def _block_change(session, nodes):
    """The next block announced (for the first block's last ten seconds) and the block change,
    checked in the order the class shows them on the nodes the walk holds; the pictures are taken
    after the checks, each only while what it shows is still there. The class may end before the
    walk has pictured all (a loaded machine): the walk says so and goes on, once the block change
    was seen while the ride still showed; it fails when the ride ended before that."""
    def look(what):
        if not nodes.riding():
            raise WalkFailure(f"the ride ended before {what} (time left {nodes.seconds_left()} s)")
        return what

    until(lambda: nodes.announced() or not look("the next block's announcement"), "the next block's announcement",
          RIDE_SECONDS)
    announced_at = nodes.seconds_left()
    # Pictured once it has slid in (0.7 s), while it still shows. Only the picture may be late:
    # the change below is read on the held node, so it is seen however long the picture takes.
    if _holds(nodes.announced, 1.0):
        session.pictures.take("next-block")
    else:
        print("   (the block changed before the announcement's picture)", flush=True)
    until(lambda: not nodes.announced() and look("the block change"), "the block change", RIDE_SECONDS)
    changed_at = nodes.seconds_left()
    print(f"   announced with {announced_at} s left, the block changed with {changed_at} s left", flush=True)
    try:
        held(lambda: nodes.riding() or not look("the new block's figures"), "the new block's figures", hold=1.5)
    except WalkFailure as ended:
        print(f"   (the class ended before the new block's picture: {ended})", flush=True)
        return
    session.pictures.take("block-change")


def _holds(condition, seconds, every=0.1):
    """Whether `condition()` holds unbroken for `seconds` (False as soon as it breaks)."""
    since = time.monotonic()
    while time.monotonic() - since < seconds:
        if not condition():
            return False
        time.sleep(every)
    return bool(condition())


def seconds_of(name):
    """The seconds a "mm:ss" at the end of `name` stands for; -1 without one."""
    found = re.search(r"(\d+):(\d\d)\s*$", name)
    return int(found.group(1)) * 60 + int(found.group(2)) if found else -1


def _workout_stage(window, classes_row, open_menu, past=None):
    """The workout's stage as one pass through the tree finds it, with its node: ("ride", the
    menu's toggle), ("countdown", its figure, from the second one on) or ("loading", its logo);
    None while the main bar shows or nothing later than `past` shows yet."""
    if tree.shown(classes_row):
        return None
    found = {}

    def visit(node):
        role = tree.role_of(node)
        name = tree.name_of(node) if role in (tree.BUTTON, tree.LABEL, tree.HEADING) else ""
        if role == tree.BUTTON and name == open_menu:
            found["ride"] = node
            return True
        if role == tree.LABEL and name in ("2", "1", "Go"):
            found.setdefault("countdown", node)
        elif role == tree.HEADING and name == "Vexlo":
            found.setdefault("loading", node)
        return False

    tree.walk(window, visit)
    order = ("loading", "countdown", "ride")
    later = order[order.index(past) + 1:] if past else order
    for stage in reversed(later):
        if stage in found:
            return stage, found[stage]
    return None


def _menu_key_until(found, every=3.0):
    """A look for `until` that presses the menu key first and again every `every` seconds while
    `found()` finds nothing (a key pressed as the ride's screen comes up may reach no window; the
    key on an open menu leaves it open)."""
    pressed = [None]

    def look():
        if pressed[0] is None or time.monotonic() - pressed[0] >= every:
            tree.press_key("Menu")
            pressed[0] = time.monotonic()
        return found()

    return look


def _ended(toggle):
    """False while the ride shows; raises WalkFailure once it has ended (the walk could not pause
    it in time)."""
    if not tree.shown(toggle):
        raise WalkFailure("the class ended before the walk could pause it")
    return False


def _context_menu_item(program, window, name):
    """(the open context menu, its item named `name`), or None: looked for among the window's own
    nodes first (a popup menu sits right under it), else through the whole application."""
    for node in tree.children(window):
        if tree.role_of(node) in (pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU) and tree.shown(node):
            item = tree.find(node, tree.MENU_ITEM, name)
            if item is not None:
                return node, item
    item = tree.find(program.app, tree.MENU_ITEM, name)
    return (tree.parent_of(item), item) if item is not None else None


def _enabled(window, name):
    node = tree.find(window, tree.BUTTON, name)
    return node is not None and tree.has_state(node, pyatspi.STATE_ENABLED)



def start_first_class(screens, program):
    """The first class of the catalogue started (anyway, without a device, where the start gate
    asks), until the ride shows."""
    text = screens.text
    window = program.window()
    tree.press(screens.sidebar_row(program, "listofclass"))
    cells = held(lambda: screens.class_cells(window), "the catalogue", hold=1.0)
    tree.press(cells[0])
    start_class = text(*START)
    start = held(lambda: tree.find(window, tree.BUTTON, start_class) if _enabled(window, start_class)
                 else None, "the class detail", hold=1.0)
    tree.press(start)
    anyway = text("app", "detail_video_connection_device_alert_continue")
    open_menu = text("workout", "workout_menu_open")

    def riding():
        question = tree.find(window, tree.BUTTON, anyway)
        if question is not None:
            tree.press(question)
            return None
        return tree.find(window, tree.BUTTON, open_menu)

    until(riding, "the ride", RIDE_SECONDS)
