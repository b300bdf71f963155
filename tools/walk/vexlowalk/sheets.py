"""Sheets over sheets from the catalogue: a picked class's detail in the shell's sheet over the
catalogue (its sort and filter buttons hidden meanwhile), its start with no device connected
asking first, the device list from that question opening over the detail; Escape closes the
list alone and the detail under it is there as it was (not built again: its class document is
not asked for again); the detail's Close brings the catalogue back with its toolbar."""

import pyatspi

from . import tree
from .ride import START
from .screens import Screens
from .wait import WalkFailure, held, until

SORT = "sort by"
CLOSE = "Close"


def sheets(window):
    """The sheets over the window (dialogs), as the tree lists them."""
    return tree.find_all(window, pyatspi.ROLE_DIALOG)


def documents_asked(service):
    """How many times a class document was asked for (once per detail built)."""
    return sum(1 for request in service.requests()
               if request["method"] == "GET" and request["path"].startswith("/files/classes/"))


def walk(session):
    screens = Screens(session)
    print("-- a sign-in as the fixture rider", flush=True)
    service = session.start_service()
    program = session.launch("sheets")
    screens.sign_in(program, "sign-in")
    window = screens.main_bar(program)
    start = screens.text(*START)
    connect = screens.text("app", "detail_video_connection_device_alert_move_to_connection")
    devices_title = screens.text("devices", "DEVICE.LIST.TITLE")

    print("-- the catalogue, a class picked: its detail in a sheet over it", flush=True)
    tree.press(screens.sidebar_row(program, "listofclass"))
    cells = held(lambda: screens.class_cells(window), "the catalogue's classes", hold=1.0)
    tree.wait_for(window, tree.BUTTON, SORT)
    tree.press(cells[0])

    def detail_alone():
        shown = sheets(window)
        return (len(shown) == 1 and tree.find(shown[0], tree.BUTTON, start) and tree.find(shown[0], tree.BUTTON, CLOSE)
                and not tree.find(window, tree.BUTTON, SORT))

    held(detail_alone, "the class detail in a sheet, the catalogue's toolbar hidden", hold=1.5)
    session.pictures.take("detail-over-catalogue")
    built = documents_asked(service)

    print("-- its start with no device: the question, then the device list over the detail", flush=True)
    tree.press(tree.find(window, tree.BUTTON, start))
    tree.press(tree.wait_for(window, tree.BUTTON, connect))

    def list_over_detail():
        shown = sheets(window)
        if len(shown) != 2:
            return None
        lists = [sheet for sheet in shown if tree.find(sheet, (tree.LABEL, tree.HEADING), devices_title)]
        details = [sheet for sheet in shown if tree.find(sheet, tree.BUTTON, start)]
        return lists and details and lists[0] is not details[0]

    held(list_over_detail, "the device list in a sheet over the detail's", hold=1.5)
    session.pictures.take("devices-over-detail")

    print("-- Escape: the device list alone closes, the detail is there as it was", flush=True)
    tree.press_key("Escape")
    held(detail_alone, "the class detail again, alone", hold=1.5)
    session.pictures.take("detail-after-devices")
    if documents_asked(service) != built:
        raise WalkFailure("the detail under the device list was built again")

    print("-- the detail's Close: the catalogue with its toolbar", flush=True)
    tree.press(tree.find(sheets(window)[0], tree.BUTTON, CLOSE))
    held(lambda: not sheets(window) and tree.find(window, tree.BUTTON, SORT) and screens.class_cells(window),
         "the catalogue, no sheet over it", hold=1.0)
    session.pictures.take("catalogue-after-detail")

    print("-- a class picked again opens its detail again", flush=True)
    tree.press(screens.class_cells(window)[0])
    held(detail_alone, "the class detail once more", hold=1.0)
    tree.press_key("Escape")
    until(lambda: not sheets(window) and tree.find(window, tree.BUTTON, SORT), "the detail closed by Escape")

    program.quit()
    print("walk sheets: done", flush=True)
