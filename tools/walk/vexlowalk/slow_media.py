"""Classes left while their media still streams, as on a slow line: every class video and picture
is fed a few bytes at a time over 20-40 s (the local service's trickle fault). The fixture rider
starts class after class from its detail (without a device: "Start anyway") and leaves each one
mid-way, at varied moments and seconds: before its first picture (the video's answer held back
until the loading screen gives up: its alert's Close), while its video waits for bytes (fed at a
quarter of the speed it plays) and while it plays (the workout menu's "Save and close", then
"Close without saving"). Each start shows the workout's loading screen within a few seconds of
the rider's yes, or says why not on the screen; after each leave the program runs on and the
main bar is back; at the end the program quits cleanly. Each round's line says what was seen:
the seconds to the loading screen and to the ride, whether the video's picture moved at the
leave, and the seconds to the main bar; over all rounds the video was left both moving and still.

Ten rounds; VEXLO_SLOW_MEDIA_ROUNDS asks for another number (30 before a change to the player, the
HTTP client or a start of a class is called done)."""

import json
import os
import subprocess
import time

import pyatspi

from . import tree
from .ride import START, cut_classes
from .screens import Screens
from .wait import WalkFailure, held, until

ROUNDS = int(os.environ.get("VEXLO_SLOW_MEDIA_ROUNDS", "10"))
# The class and its clip: long enough to ride the longest leave, short enough to stream slowly.
CLASS_SECONDS = 30
# Every class video and picture, as a slow line feeds them.
SLOW_LINE = {"path": "/media/*", "trickleMs": 20000, "trickleUpToMs": 40000}
# A video fed at a quarter of the speed it plays: the ride soon waits for it.
STARVED = {"trickleMs": 120000}
# A video whose answer comes after the loading screen has given up on its first picture (its
# readiness is watched 5 s late, for 30 s).
NO_PICTURE = {"delayMs": 60000}
# From the rider's yes to the loading screen: the hand-over's second and a loaded machine's turns.
START_SECONDS = 10
# From the rider's yes to the ride: the first picture over the slow line, then 5 s to the ride.
RIDE_SECONDS = 120
# The rounds' moments in turn, ten of them: (what, the fault on the round's video, seconds ridden).
MOMENTS = (
    ("playing", None, 9),
    ("waiting for its bytes", STARVED, 3),
    ("playing", None, 1),
    ("waiting for its bytes", STARVED, 6),
    ("before its first picture", NO_PICTURE, None),
    ("playing", None, 4),
    ("waiting for its bytes", STARVED, 9),
    ("playing", None, 0),
    ("waiting for its bytes", STARVED, 1),
    ("playing", None, 6),
)
# Where the screen shows the clip's own running time code (its top left corner, filled to the
# window) and none of the ride's figures.
VIDEO_BAND = "300x45+5+30"


def walk(session):
    screens = Screens(session)
    text = session.text
    fixtures = cut_classes(session.source, session.work, CLASS_SECONDS)
    uuids = class_uuids(fixtures)
    service = session.start_service(media=True, arguments=["--fixtures", fixtures, "--video-seconds",
                                                           str(CLASS_SECONDS)])
    print(f"-- {ROUNDS} rounds over a slow line; the fixture rider signed in", flush=True)
    program = session.launch("slow-media")
    screens.sign_in(program, "slow-media")
    window = screens.main_bar(program)
    words = Words(text)
    seen = []
    for index in range(ROUNDS):
        record = ride_round(session, screens, program, window, service, uuids, words, index)
        print("   " + describe(record), flush=True)
        seen.append(record)
    print("-- the program quits cleanly", flush=True)
    program.quit()
    print("walk slow-media: the rounds", flush=True)
    for record in seen:
        print("   " + describe(record), flush=True)
    states = {record.get("video") for record in seen}
    if ROUNDS >= len(MOMENTS) and not {"moving", "still"} <= states:
        raise WalkFailure(f"the video was never left both moving and still (seen: {sorted(filter(None, states))})")


class Words:
    """What the rider reads and presses on the way, from the program's string tables."""

    def __init__(self, text):
        self.anyway = text("app", "detail_video_connection_device_alert_continue")
        self.start_class = text(*START)
        self.open_menu = text("workout", "workout_menu_open")
        self.close_menu = text("workout", "workout_menu_close")
        self.save_and_close = text("workout", "PLAYER.BTN.CLOSE.TEXT")
        self.close_without_saving = text("workout", "player_close_without_saving")
        self.no_video = text("workout", "DETAIL.CLASS.ERROR.NOLOADVIDEO.TITLE")
        self.waiting = text("app", "DETAIL.CLASS.START.WAITING")
        self.failed = text("app", "DETAIL.CLASS.ERROR.REFRESH").split("%")[0]


def ride_round(session, screens, program, window, service, uuids, words, index):
    """One class started from its detail and left at the round's moment; what was seen."""
    what, fault, ridden = MOMENTS[index % len(MOMENTS)]
    name = f"round-{index + 1:02d}"
    print(f"-- round {index + 1}: a class left {what}" + (f" after {ridden} s" if ridden is not None else ""),
          flush=True)
    tree.press(screens.sidebar_row(program, "listofclass"))
    cells = held(lambda: screens.class_cells(window), "the catalogue", hold=1.0)
    cell = cells[index % len(cells)]
    title = tree.name_of(cell)
    tree.press(cell)

    def start_button():
        node = tree.find(window, tree.BUTTON, words.start_class)
        return node if node is not None and tree.has_state(node, pyatspi.STATE_ENABLED) else None

    start = held(start_button, "the class detail", hold=1.0)
    # The round's own fault on its video (every request of it) goes first: the first fault that
    # matches applies.
    service.clear_faults()
    if fault is not None:
        service.add_fault(path=f"/media/classes/{uuid_of(uuids, title)}/video.mp4", **fault)
    service.add_fault(**SLOW_LINE)
    tree.press(start)
    tree.press(tree.wait_for(window, tree.BUTTON, words.anyway, seconds=START_SECONDS))
    pressed = time.monotonic()
    classes_row = screens.sidebar_row(program, "listofclass")

    def started():
        if not program.running():
            raise WalkFailure(f"round {index + 1}: the program ended after the start")
        if not tree.shown(classes_row):
            return "loading"
        # A start that cannot go yet says why on the detail: it waits for the class, or failed.
        if tree.find(window, tree.LABEL, words.waiting):
            return "waiting"
        return "failed" if tree.find(window, tree.LABEL, contains=words.failed) else None

    outcome = until(started, f"round {index + 1}: the workout's loading screen, or why not, after the start",
                    START_SECONDS)
    record = {"round": index + 1, "what": what}
    if outcome == "failed":
        raise WalkFailure(f"round {index + 1}: the class could not be brought up to date for its start")
    if outcome == "waiting":
        record["said"] = time.monotonic() - pressed
        until(lambda: started() == "loading", f"round {index + 1}: the start the detail said it waits for",
              RIDE_SECONDS)
    record["loading"] = time.monotonic() - pressed

    if ridden is None:
        close = until(lambda: _alert_close(window, words.no_video) or tree.find(window, tree.BUTTON, words.open_menu),
                      f"round {index + 1}: the loading screen's alert", RIDE_SECONDS)
        if tree.name_of(close) != "Close":
            raise WalkFailure(f"round {index + 1}: the ride came though its video was held back")
        record["alert"] = time.monotonic() - pressed
        session.pictures.take(f"{name}-alert")
        tree.press(close)
    else:
        toggle = until(lambda: tree.find(window, tree.BUTTON, words.open_menu), f"round {index + 1}: the ride",
                       RIDE_SECONDS)
        record["ride"] = time.monotonic() - pressed
        # The rider rides the round's seconds: the moment of the leave is the round's.
        time.sleep(ridden)
        record["video"] = video_state(session, name)
        tree.press(toggle)
        tree.wait_for(window, tree.BUTTON, words.close_menu)
        tree.press(tree.wait_for(window, tree.BUTTON, words.save_and_close))
        tree.press(tree.wait_for(window, tree.BUTTON, words.close_without_saving))
    leaving = time.monotonic()
    until(lambda: screens.main_bar_shown(program) or not program.running(),
          f"round {index + 1}: the main bar after the class was left", 60)
    if not program.running():
        raise WalkFailure(f"round {index + 1}: the program ended when the class was left")
    record["back"] = time.monotonic() - leaving
    return record


def video_state(session, name):
    """Whether the video's picture moves: "moving" when two pictures a second apart differ where
    the clip shows its time code, else "still" (it waits for its bytes)."""
    first = session.pictures.take(f"{name}-left")
    time.sleep(1.0)
    second = session.pictures.take(f"{name}-left-later")
    crops = []
    for picture in (first, second):
        cropped = picture.replace(".png", "-band.png")
        subprocess.run(["convert", picture, "-crop", VIDEO_BAND, "+repage", cropped], check=True, timeout=60)
        crops.append(cropped)
    compared = subprocess.run(["compare", "-metric", "AE", "-fuzz", "5%", *crops, "null:"], capture_output=True,
                              text=True, timeout=60)
    changed = compared.stderr.strip().split(" ")[0]
    try:
        return "moving" if float(changed) > 200 else "still"
    except ValueError:
        return "unknown"


def class_uuids(fixtures):
    """Each class's uuid by its title, from the service's catalogue."""
    with open(os.path.join(fixtures, "classes.json"), encoding="utf-8") as file:
        catalogue = json.load(file)
    items = catalogue if isinstance(catalogue, list) else catalogue["classes"]
    return {item["title"]: item["uuid"] for item in items}


def uuid_of(uuids, cell_name):
    """The uuid of the class a catalogue cell shows (its name is the class's title)."""
    titles = [title for title in uuids if title in cell_name]
    if not titles:
        raise WalkFailure(f"no class of the catalogue in the cell {cell_name!r}")
    return uuids[max(titles, key=len)]


def _alert_close(window, title):
    if tree.find(window, None, title) is None:
        return None
    return tree.find(window, tree.BUTTON, "Close")


def describe(record):
    parts = [f"round {record['round']} (left {record['what']})"]
    if "said" in record:
        parts.append(f"the detail said it waits for the class after {record['said']:.1f} s")
    parts.append(f"loading {record['loading']:.1f} s")
    if "alert" in record:
        parts.append(f"alert {record['alert']:.1f} s")
    if "ride" in record:
        parts.append(f"ride {record['ride']:.1f} s, video {record['video']}")
    parts.append(f"main bar {record['back']:.1f} s")
    return ", ".join(parts)
