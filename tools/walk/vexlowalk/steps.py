"""Steps several walks take the same way, beyond the sign-in of screens.py: the simulated trainer
and strap connected from the devices row, a level filter chosen in the catalogue's filters sheet,
the questionnaire's pages answered, and the profile's edit form with a first name saved."""

import json
import re
import subprocess

import pyatspi

from . import tree
from .wait import held, until

# The catalogue's filters sheet: its toggle, a chip of its duration section (seen while it is
# open) and the level chosen.
FILTERS = "filters"
DURATION_CHIP = "20 MIN"
LEVEL_CHIP = "Hard"


def is_ride_device(name):
    """The simulated radio's trainer and heart-rate strap, as their rows name them."""
    return "FTMS" in name or name == "HR"


def ride_rows(window):
    """The trainer's and the strap's rows, once both are listed."""
    rows = [row for row in tree.find_all(window, tree.BUTTON) if is_ride_device(tree.name_of(row))]
    return rows if len(rows) >= 2 else None


def connect_ride_devices(session, screens, program, window, pictures_at=""):
    """From the devices row: the trainer and the strap connected from their rows, one after the
    other as a rider taps them; pictured as `<pictures_at>devices` and then
    `<pictures_at>devices-connected`."""
    connected = screens.text("devices", "DEVICE.LIST.ROW.CONNECTED")
    tree.press(screens.sidebar_row(program, "devices"))
    held(lambda: ride_rows(window), "the trainer's and the strap's rows")
    session.pictures.take(f"{pictures_at}devices")

    def linked(name):
        row = tree.find(window, tree.BUTTON, name)
        return row is not None and tree.description_of(row) == connected

    # A connected device's row moves to the rider's own devices, so the next row is found afresh.
    for name in sorted({tree.name_of(row) for row in ride_rows(window)}):
        tree.press(tree.wait_for(window, tree.BUTTON, name))
        until(lambda: linked(name), f"{name} connected")
    held(lambda: all(linked(tree.name_of(row)) for row in ride_rows(window) or []),
         "the trainer and the strap connected", hold=1.5)
    session.pictures.take(f"{pictures_at}devices-connected")


def choose_level_filter(session, screens, window, pictures_at=""):
    """On the catalogue: the filters sheet opened, the level chip chosen, the sheet closed and
    the filtered classes shown beside the active filter; pictured as `<pictures_at>filters`,
    `filters-chosen` and `filter-active`."""
    tree.press(tree.wait_for(window, tree.BUTTON, FILTERS))
    tree.wait_for(window, tree.BUTTON, DURATION_CHIP)
    held(lambda: tree.find(window, tree.BUTTON, DURATION_CHIP), "the filters sheet at rest")
    session.pictures.take(f"{pictures_at}filters")
    tree.press(tree.find(window, tree.BUTTON, LEVEL_CHIP))
    held(lambda: tree.find(window, tree.BUTTON, DURATION_CHIP), "the chosen filter shown")
    session.pictures.take(f"{pictures_at}filters-chosen")
    tree.press(tree.find(window, tree.BUTTON, FILTERS))
    until(lambda: not tree.find(window, tree.BUTTON, DURATION_CHIP), "the filters sheet closed")
    held(lambda: screens.class_cells(window)[:1] and tree.find(window, tree.BUTTON, LEVEL_CHIP),
         "the filtered classes")
    session.pictures.take(f"{pictures_at}filter-active")


def profile_updates(service):
    """The bodies of the profile updates the service received, oldest first."""
    bodies = []
    for request in service.requests():
        if request["method"] == "PUT" and request["path"].startswith("/users/"):
            bodies.append(json.loads(request.get("body") or "{}"))
    return bodies


def questionnaire_closed_at_start(session, window, picture=None):
    """The questionnaire the start-up brings up for an incomplete profile, at rest (pictured as
    `picture` when given), closed with its Close button."""
    begin = session.text("questionnaire", "ftp_info_button_title")
    tree.wait_for(window, tree.BUTTON, begin, seconds=60)
    held(lambda: tree.find(window, tree.BUTTON, begin), "the questionnaire at rest")
    if picture:
        session.pictures.take(picture)
    tree.press(tree.find(window, tree.BUTTON, session.text("app", "Close")))
    until(lambda: not tree.find(window, tree.BUTTON, begin), "the questionnaire closed")


def questionnaire_begin(session, window, pictures_at=""):
    """The questionnaire's first page, pictured as `<pictures_at>parq-page0`, and its start
    pressed."""
    begin = session.text("questionnaire", "ftp_info_button_title")
    tree.wait_for(window, tree.BUTTON, begin, seconds=60)
    held(lambda: tree.find(window, tree.BUTTON, begin), "the questionnaire's first page")
    session.pictures.take(f"{pictures_at}parq-page0")
    tree.press(tree.find(window, tree.BUTTON, begin))


def questionnaire_birth_date_page(session, window, page=None):
    """The questionnaire's first page of answers: a birth date picked on the calendar (the 15th of
    the month it opens on), the weight and gender left as they are, and the next page. `page`: the
    node that holds the questionnaire's fields, where a screen under it has fields of the same
    names (the window by default)."""
    text = session.text
    page = page or window
    birth = text("profile", "profile_birthday_title_label_text")
    tree.press(tree.wait_for(page, tree.BUTTON, birth))
    tree.press(tree.wait_for(window, tree.BUTTON, "15"))
    tree.press(tree.wait_for(window, tree.BUTTON, text("app", "Done")))
    until(lambda: "15" in tree.description_of(tree.find(page, tree.BUTTON, birth)), "the picked day in the field")
    tree.press(tree.wait_for(page, tree.BUTTON, text("components", "page_next")))


def questionnaire_finish(session, service, window, pictures_at="", page=None):
    """From the questionnaire's second page: a weekly band chosen, the FTP page passed, the
    physical condition confirmed and the answers saved; waits for them at the service (risks
    accepted) and the questionnaire closed. Pictured as `<pictures_at>parq-page2` to
    `parq-saved`. `page`: the node that holds the questionnaire's controls, as for
    questionnaire_birth_date_page."""
    text = session.text
    page = page or window
    next_page = text("components", "page_next")
    print("-- page 2: a weekly band chosen", flush=True)
    band = text("app", "from3to5Hours")
    tree.press(tree.wait_for(page, pyatspi.ROLE_RADIO_BUTTON, band))
    until(lambda: tree.has_state(tree.find(page, pyatspi.ROLE_RADIO_BUTTON, band), pyatspi.STATE_CHECKED),
          "the band chosen")
    session.pictures.take(f"{pictures_at}parq-page2")
    tree.press(tree.find(page, tree.BUTTON, next_page))

    print("-- page 3: FTP and maximum heart rate", flush=True)
    held(lambda: tree.find(page, tree.BUTTON, text("profile", "profile_FTP")), "the FTP page")
    session.pictures.take(f"{pictures_at}parq-page3")
    tree.press(tree.find(page, tree.BUTTON, next_page))

    print("-- page 4: confirmed and saved", flush=True)
    confirm_condition = text("questionnaire", "ftp_phisical_condition_confirm_text_label")
    save_answers = text("questionnaire", "save_and_continue_tittle_button")
    switch = tree.wait_for(page, None, confirm_condition)
    held(lambda: tree.find(page, tree.BUTTON, save_answers), "the last page")
    session.pictures.take(f"{pictures_at}parq-page4")
    service.forget_requests()
    tree.press(switch)
    until(lambda: tree.has_state(tree.find(page, None, confirm_condition), pyatspi.STATE_CHECKED),
          "the confirmation on")
    session.pictures.take(f"{pictures_at}parq-page4-confirmed")
    tree.press(tree.find(page, tree.BUTTON, save_answers))
    until(lambda: any(body.get("risksAccepted") is True for body in profile_updates(service)),
          "the answers at the service", 60)
    until(lambda: not tree.find(window, tree.BUTTON, save_answers), "the questionnaire closed")
    session.pictures.take(f"{pictures_at}parq-saved")


# The window's own menu row, above its content: its titles (File, Edit, View, Window, Help) share
# names with buttons of the screens.
MENU_ROW_HEIGHT = 32


def find_content_button(window, name):
    """The push button named `name` in the window's content (not a menu-row title of that name),
    or None."""
    top = tree.extents(window)
    for node in tree.find_all(window, tree.BUTTON, name):
        box = tree.extents(node)
        if top is not None and box is not None and box[1] >= top[1] + MENU_ROW_HEIGHT:
            return node
    return None


def content_button(window, name):
    """As find_content_button, waited for."""
    return until(lambda: find_content_button(window, name), f"the {name} button")


def profile_edit(session, window, pictures_at=""):
    """On the profile: its edit form opened, pictured as `<pictures_at>profile-editing`; returns
    the first name's field."""
    text = session.text
    tree.press(content_button(window, text("components", "edit")))
    first_name = tree.wait_for(window, tree.TEXT_FIELD, text("profile", "register_name_field_text"))
    held(lambda: tree.find(window, tree.BUTTON, text("profile", "profile_view_save_button")), "the edit form")
    session.pictures.take(f"{pictures_at}profile-editing")
    return first_name


def profile_save_first_name(session, service, window, first_name, typed, pictures_at=""):
    """`typed` added to the first name's field and the form saved: waits for the update at the
    service and the profile read-only again, pictured as `<pictures_at>profile-saved`."""
    text = session.text
    service.forget_requests()
    tree.type_text(first_name, typed)
    until(lambda: typed in tree.text_of(first_name), "the first name typed", 30)
    tree.press(tree.find(window, tree.BUTTON, text("profile", "profile_view_save_button")))
    until(lambda: any(typed in (body.get("firstName") or "") for body in profile_updates(service)),
          "the profile update at the service", 60)
    sign_out = text("profile", "configuration_close_session")
    held(lambda: tree.find(window, tree.BUTTON, sign_out), "the profile read-only after the save")
    session.pictures.take(f"{pictures_at}profile-saved")


def uploads(service):
    """How many rides the service received at its upload route."""
    return sum(1 for request in service.requests()
               if request["method"] == "POST" and re.fullmatch(r"/users/[^/]+/activities", request["path"]))


def summary_close(window):
    """The activity detail's close button, while the detail shows."""
    return tree.find(window, tree.BUTTON, "Close")


def ride_end(session, screens, program, window, service, seconds, pictures_at=""):
    """A ride running to its end within `seconds`: its saving, the main bar back with the saved
    ride's detail over it, the ride uploaded by the detail (its upload button gone), the detail
    closed. Pictured as `<pictures_at>saving` (when the walk sees it), `ended`,
    `detail-after-ride`, `detail` and `detail-closed`. While the class runs the tree is looked
    through only twice a second, so the walk does not hold the program's main thread up."""
    text = session.text
    saving = text("workout", "player_uploading_activity_text")
    until(lambda: tree.find(window, tree.LABEL, saving) or screens.main_bar_shown(program), "the ride's end",
          seconds, every=0.5)
    if tree.find(window, tree.LABEL, saving):
        session.pictures.take(f"{pictures_at}saving")
    until(lambda: screens.main_bar_shown(program), "the main bar after the ride", seconds, every=0.5)
    session.pictures.take(f"{pictures_at}ended")
    repeat = text("history", "activity_repeat_class_button")
    close = held(lambda: tree.find(window, tree.BUTTON, repeat) and summary_close(window),
                 "the ride's detail", hold=2.0)
    session.pictures.take(f"{pictures_at}detail-after-ride")
    # The detail uploads the saved ride when it opens; the upload button goes once it is done.
    upload = text("history", "activity_upload_button")
    until(lambda: uploads(service) >= 1, "the ride's upload at the local service")
    held(lambda: not tree.find(window, tree.BUTTON, upload), "the upload button gone after the upload")
    session.pictures.take(f"{pictures_at}detail")
    tree.press(close)
    held(lambda: not summary_close(window) and screens.main_bar_shown(program), "the detail closed")
    session.pictures.take(f"{pictures_at}detail-closed")


def ride_end_refused(session, screens, program, window, service, seconds, uploads_before=0):
    """A ride running to its end within `seconds` while the service refuses its upload: the main
    bar back with the saved ride's detail over it, which offers the upload once a refused one
    reached the service (more uploads than `uploads_before`). Returns the uploads seen."""
    until(lambda: screens.main_bar_shown(program), "the main bar after the ride", seconds, every=0.5)
    upload = session.text("history", "activity_upload_button")
    held(lambda: tree.find(window, tree.BUTTON, upload) and uploads(service) > uploads_before,
         "the ride's detail offering the upload after a refused one", hold=2.0)
    return uploads(service)


def expect_video_playing(session, names, where, corner):
    """Two pictures a moment apart (taken as the two `names` in turn) both show a video frame
    and differ: the video plays in the 600 by 300 band whose top left is `corner`. A frame is
    told by its texture: without its video the band is flat colour."""
    taken = {"count": 0, "last": None}

    def moved():
        picture = session.pictures.take(names[taken["count"] % 2])
        taken["count"] += 1
        if _texture(picture, corner) < 0.04:
            taken["last"] = None
            return False
        last, taken["last"] = taken["last"], picture
        if last is None:
            return False
        compared = subprocess.run(["compare", "-metric", "AE", last, picture, "null:"], capture_output=True,
                                  text=True, timeout=60)
        changed = compared.stderr.strip().split(" ")[0]
        return float(changed) > 1000 if changed else False

    until(moved, f"the intro video's frames on {where}", 90)


def _texture(picture, corner):
    """The grey-level standard deviation (0 to 1) of the band at `corner`."""
    left, top = corner
    measured = subprocess.run(["convert", picture, "-crop", f"600x300+{left}+{top}", "+repage", "-colorspace", "Gray",
                               "-format", "%[fx:standard_deviation]", "info:"], capture_output=True, text=True,
                              timeout=60)
    try:
        return float(measured.stdout.strip())
    except ValueError:
        return 0.0
