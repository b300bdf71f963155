"""The catalogue from the main bar against a 1,000-class catalogue: its placeholders while the
first page is slow, scrolled with the keyboard to its third page, the sort list and a sort chosen,
the filters sheet, a filter chosen and active beside the clear-all button (outside the grid's list
of classes), a class's detail with its description in the shell's sheet, its device list in a sheet
over it, closed and asked for again, then the class started without a device (the question hung under the start
button): the loading screen with the instructor's chip while the video is slow, quit from there. The local service's own request
records then hold the third page and the filtered query."""

import pyatspi

from . import tree
from .ride import START
from .screens import Screens
from .steps import LEVEL_CHIP, choose_level_filter
from .wait import WalkFailure, held, until

SORT = "sort by"
CLEAR_ALL = "clear all filters"
LOADING_CELL = "loading class"
TITLE_SORT = "Title"
READINESS = "device readiness"
CLOSE = "Close"


def class_list_queries(service):
    """The class-list requests as ("page", {filter: value}) pairs, oldest first."""
    queries = []
    for request in service.requests():
        if request["method"] == "GET" and request["path"] == "/classes":
            query = {item["name"]: item["value"] for item in request["query"]}
            filters = {key: query[key] for key in ("levels", "languages", "durations", "instructorUuids")
                       if key in query}
            queries.append((query.get("page", ""), filters))
    return queries


def sheet_close(window, start):
    """The Close button of a sheet over the class detail's (a dialog over the window, as the
    device list shows in), or None; the detail's own sheet holds its start button `start`."""
    for sheet in tree.find_all(window, pyatspi.ROLE_DIALOG):
        close = tree.find(sheet, tree.BUTTON, CLOSE)
        if close is not None and tree.find(sheet, tree.BUTTON, start) is None:
            return close
    return None


def class_shown(service):
    """The uuid of the class whose document the program asked for last (the detail shown)."""
    documents = [request["path"] for request in service.requests()
                 if request["method"] == "GET" and request["path"].startswith("/files/classes/")]
    if not documents:
        raise WalkFailure("no class document was asked for")
    return documents[-1][len("/files/classes/"):-len(".json")]


def walk(session):
    screens = Screens(session)
    print("-- a sign-in as the fixture rider, with a 1,000-class catalogue", flush=True)
    service = session.start_service(arguments=["--catalogue-size", "1000"])
    program = session.launch("catalogue")
    screens.sign_in(program, "catalogue")
    window = screens.main_bar(program)
    service.forget_requests()

    print("-- the catalogue's placeholders while its first page is slow", flush=True)
    service.add_fault(path="/classes", delayMs=6000, times=3)
    tree.press(screens.sidebar_row(program, "listofclass"))
    try:
        tree.wait_for(window, tree.LABEL, LOADING_CELL, seconds=15)
        session.pictures.take("catalogue-loading")
    except WalkFailure:
        # The first page may already be in the store: nothing to wait for, and no picture.
        print("walk catalogue: no placeholders on screen", flush=True)

    print("-- the catalogue, scrolled to its third page with the arrow keys", flush=True)
    first = until(lambda: screens.class_cells(window)[:1], "the class cells")[0]
    # The grid moves its current cell with the arrow keys and scrolls with it.
    tree.focus(first, confirmed=False)

    def third_page():
        if any(page == "3" for page, _ in class_list_queries(service)):
            return True
        tree.press_key("Down")
        return False

    until(third_page, "a request for the third page", every=0.2)
    held(lambda: tuple(tree.name_of(cell) for cell in screens.class_cells(window)), "the grid at rest", hold=2.0)
    session.pictures.take("catalogue-page3")

    print("-- the sort list, a sort chosen", flush=True)
    tree.press(tree.wait_for(window, tree.BUTTON, SORT))
    tree.wait_for(window, tree.BUTTON, TITLE_SORT)
    held(lambda: tree.find(window, tree.BUTTON, TITLE_SORT), "the sort list at rest")
    session.pictures.take("sort-menu")
    tree.press(tree.find(window, tree.BUTTON, TITLE_SORT))
    # The list closed (the sort's chip stands above the classes, scrolled away here).
    until(lambda: tree.find(window, tree.BUTTON, CLEAR_ALL) or not tree.find(window, tree.BUTTON, TITLE_SORT),
          "the sort list closed")

    print("-- the filters sheet, a filter chosen", flush=True)
    choose_level_filter(session, screens, window)

    # The active filters stand outside the grid's list, which holds the classes alone.
    chips = {CLEAR_ALL, TITLE_SORT, LEVEL_CHIP} & {tree.name_of(cell) for cell in screens.class_cells(window)}
    if chips:
        raise WalkFailure(f"the active filters {sorted(chips)} are listed among the classes")

    print("-- a class's detail and its device list", flush=True)
    start = screens.text(*START)
    tree.press(screens.class_cells(window)[0])
    held(lambda: tree.find(window, tree.BUTTON, start) and tree.find(window, tree.BUTTON, READINESS)
         and tree.find(window, tree.BUTTON, CLOSE) and not sheet_close(window, start),
         "the class detail with its Close")
    session.pictures.take("detail")
    tree.press(tree.find(window, tree.BUTTON, READINESS))
    held(lambda: sheet_close(window, start), "the device list")
    session.pictures.take("detail-devices")
    tree.press(sheet_close(window, start))
    # The sheet went and the request with it: the button asks for the list again.
    held(lambda: not sheet_close(window, start) and tree.find(window, tree.BUTTON, READINESS),
         "the device list closed")
    session.pictures.take("detail-devices-closed")
    tree.press(tree.find(window, tree.BUTTON, READINESS))
    tree.press(until(lambda: sheet_close(window, start), "the device list again"))
    until(lambda: not sheet_close(window, start) and tree.find(window, tree.BUTTON, start), "the class detail again")
    screens.expect_named(program, "the class detail")

    print("-- the class started without a device: the loading screen with its instructor chip", flush=True)
    more_with = screens.text("app", "DETAIL.MORE.ABOUT.INSTRUCTOR").split("%@")[0]
    heading = tree.wait_for(window, tree.LABEL, contains=more_with)
    instructor = tree.name_of(heading)[len(more_with):].strip()
    # The class video is slow to come, so the loading screen stays while it is pictured.
    shown = class_shown(service)
    service.add_fault(path=f"/media/classes/{shown}/video.mp4", delayMs=60000, times=5)
    tree.press(tree.find(window, tree.BUTTON, start))
    go_on = screens.text("app", "detail_video_connection_device_alert_continue")
    held(lambda: tree.find(window, tree.BUTTON, go_on), "the no-device question under the start button")
    session.pictures.take("detail-no-device")
    tree.press(tree.find(window, tree.BUTTON, go_on))
    held(lambda: not screens.main_bar_shown(program) and tree.find(window, tree.HEADING, "Vexlo")
         and tree.find(window, tree.LABEL, instructor), "the loading screen with the instructor's chip", hold=1.5)
    session.pictures.take("loading")

    program.quit()

    queries = class_list_queries(service)
    if not any(page == "1" and "levels" in filters for page, filters in queries):
        raise WalkFailure(f"no filtered query from page 1 among the class-list requests {queries}")
    print(f"walk catalogue: {len(queries)} class-list requests", flush=True)
