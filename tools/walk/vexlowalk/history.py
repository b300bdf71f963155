"""The history as the fixture rider sees it after several weeks of riding: the rides paged in from
the local service, newest first, as a grid and as a list; edit mode entered from the grid (it switches to the list) with a ride
ticked and the trash button shown, then cancelled; one ride's detail opened from it, with its photo
header, header, actions and sections; its removal confirmation asked for and cancelled; the detail
closed back to the history; one ride ticked and deleted with the trash button. The local service
then holds the history's page requests and the deletion."""

import copy
import datetime
import json
import os
import re
import shutil
import uuid

import pyatspi

from . import tree
from .screens import Screens, sidebar_title
from .steps import content_button, find_content_button
from .wait import WalkFailure, held, until

# Rides added to the fixture rider's history: three a week over the last four weeks.
WEEKS = 4
RIDES_A_WEEK = 3


def several_weeks(source, work):
    """The fixtures with the rider's history grown by rides over the last weeks, copies of the
    fixture's own rides at other times; returns the fixture folder."""
    folder = os.path.join(work, "history-fixtures")
    shutil.copytree(os.path.join(source, "tools/local-service/fixtures"), folder)
    path = os.path.join(folder, "history.json")
    with open(path, encoding="utf-8") as file:
        history = json.load(file)
    templates = list(history["activities"])
    now = datetime.datetime.now(datetime.timezone.utc).replace(hour=7, minute=30, second=0, microsecond=0)
    for index in range(WEEKS * RIDES_A_WEEK):
        ride = copy.deepcopy(templates[index % len(templates)])
        # Every second or third day back from today, at a varied morning or evening hour.
        start = now - datetime.timedelta(days=1 + index * 7 // RIDES_A_WEEK, hours=-(index % 2) * 11)
        start_ms = int(start.timestamp() * 1000)
        length = ride["endTime"] - ride["startTime"]
        ride["activityUuid"] = str(uuid.uuid4())
        ride["startTime"] = start_ms
        ride["endTime"] = start_ms + length
        ride["uploadTime"] = start_ms + length + 60000
        ride["percentAchieved"] = 60 + (index * 7) % 40
        history["activities"].append(ride)
    with open(path, "w", encoding="utf-8") as file:
        json.dump(history, file)
    return folder, len(history["activities"])


def history_pages(service):
    return [request for request in service.requests()
            if request["method"] == "GET" and re.fullmatch(r"/users/[^/]+/activities", request["path"])]


def deletions(service):
    return [request for request in service.requests()
            if request["method"] == "POST" and request["path"].endswith("/bulk-delete")]


def walk(session):
    screens = Screens(session)
    text = screens.text
    fixtures, rides = several_weeks(session.source, session.work)

    print(f"-- a sign-in as the fixture rider, {rides} rides at the service", flush=True)
    service = session.start_service(arguments=["--fixtures", fixtures])
    program = session.launch("history")
    screens.sign_in(program, "history")
    window = screens.main_bar(program)

    print("-- the history: the rides paged in, newest first, as a grid", flush=True)
    tree.press(tree.wait_for(window, tree.LIST_ITEM, sidebar_title(text, "history")))

    def cells():
        found = tree.find_all(window, tree.BUTTON, contains=" points")
        return found if len(found) >= 6 else None

    held(cells, "the history with several weeks of rides", hold=2.0)
    if not history_pages(service):
        raise WalkFailure("the history asked the service for no page")
    session.pictures.take("history-grid")
    screens.expect_named(program, "the history")

    print("-- the week's minutes at the top, below the toolbar, not pushed out of view", flush=True)
    edit_button = content_button(window, text("components", "edit"))

    def minutes_in_view():
        title = tree.find(window, name=text("history", "title_minutes_this_week"))
        box, bar = (tree.extents(title) if title else None), tree.extents(edit_button)
        return box is not None and bar is not None and box[1] >= bar[1] + bar[3]

    held(minutes_in_view, "the week's minutes in view", hold=1.0)

    print("-- edit mode from the grid: the list, one ride ticked, the trash button", flush=True)
    edit, cancel = text("components", "edit"), text("components", "cancel")
    list_button, grid_button = text("history", "history_list_button"), text("history", "history_grid_button")
    delete = text("components", "activity_alert_delete_title")
    tree.press(content_button(window, edit))
    ticks = held(lambda: tree.find(window, tree.BUTTON, cancel) and tree.find(window, tree.BUTTON, grid_button)
                 and not tree.find(window, tree.BUTTON, delete) and cells(),
                 "edit mode, switched to the list, nothing ticked", hold=1.0)
    tree.press(ticks[0])
    held(lambda: tree.find(window, tree.BUTTON, delete) and tree.has_state(ticks[0], pyatspi.STATE_CHECKED),
         "a ride ticked and the trash button", hold=1.0)
    session.pictures.take("history-list-edit")
    screens.expect_named(program, "the history in edit mode")
    tree.press(tree.find(window, tree.BUTTON, cancel))
    held(lambda: find_content_button(window, edit) and tree.find(window, tree.BUTTON, grid_button)
         and not tree.find(window, tree.BUTTON, delete) and cells(), "the list out of edit mode", hold=1.5)
    session.pictures.take("history-list")
    tree.press(tree.wait_for(window, tree.BUTTON, grid_button))
    held(lambda: tree.find(window, tree.BUTTON, list_button) and cells(), "the history as a grid again")

    print("-- a ride's detail opened from the history", flush=True)
    tree.press(cells()[0])
    close = held(lambda: tree.find(window, tree.BUTTON, delete) and tree.find(window, tree.BUTTON, "Close"),
                 "the ride's detail", hold=2.0)
    session.pictures.take("detail")
    screens.expect_named(program, "the activity detail")

    print("-- its removal confirmation, cancelled", flush=True)
    tree.press(tree.find(window, tree.BUTTON, delete))
    keep = held(lambda: tree.find(window, tree.BUTTON, text("components", "activity_alert_delete_second_action")),
                "the removal confirmation")
    tree.wait_for(window, tree.BUTTON, text("components", "activity_alert_delete_first_action"))
    session.pictures.take("delete-confirmation")
    tree.press(keep)
    until(lambda: not tree.find(window, tree.BUTTON, text("components", "activity_alert_delete_second_action")),
          "the confirmation closed")
    held(lambda: tree.find(window, tree.BUTTON, "Close"), "the detail after the cancel")

    print("-- the detail closed, back to the history", flush=True)
    tree.press(tree.find(window, tree.BUTTON, "Close"))
    held(lambda: not tree.find(window, tree.BUTTON, delete) and cells(), "the history again")

    print("-- one ride deleted with the trash button: it leaves at once, the service deletes it", flush=True)
    tree.press(content_button(window, edit))
    ticks = held(lambda: tree.find(window, tree.BUTTON, cancel) and cells(), "edit mode")
    gone = tree.name_of(ticks[0])
    tree.press(ticks[0])
    tree.press(held(lambda: tree.find(window, tree.BUTTON, delete), "the trash button"))
    held(lambda: find_content_button(window, edit) and not tree.find(window, name=gone) and cells(),
         "the ride gone, out of edit mode")
    until(lambda: deletions(service), "the deletion at the service")
    session.pictures.take("history-after-delete")
    program.quit()
    print(f"walk history: {len(history_pages(service))} history page request(s), "
          f"{len(deletions(service))} deletion(s)", flush=True)
