"""The profile and the readiness questionnaire, as the local service's new rider (an incomplete
profile): the questionnaire the start-up brings up, closed; the profile read-only, in edit mode
(the birth date's calendar picker opened, with its month and year editor; the weight selector's
list of weights centred under its unit picker, switched to pounds and back), a first name typed and saved (the save seen in the service's request records); the delete-account confirmation,
cancelled; then a class detail's start bringing the questionnaire up, its five pages answered (a
birth date picked on the calendar) and saved (risks accepted at the service)."""

import pyatspi

from . import tree
from .ride import START
from .screens import Screens
from .steps import (expect_video_playing, profile_edit, profile_save_first_name, profile_updates,
                    questionnaire_begin, questionnaire_closed_at_start, questionnaire_finish)
from .wait import WalkFailure, held, until

NEW_RIDER = "new@vexlo.test"
NEW_RIDER_PASSWORD = "new-password"


def walk(session):
    screens = Screens(session)
    text = session.text
    # With its media: the questionnaire plays the welcome video beside its questions.
    service = session.start_service(media=True)
    program = session.launch("profile")
    screens.sign_in(program, "profile", rider=NEW_RIDER, password=NEW_RIDER_PASSWORD)
    window = program.window()

    print("-- the questionnaire the start-up brings up for an incomplete profile, closed", flush=True)
    questionnaire_closed_at_start(session, window, "parq-startup")

    print("-- the profile, read-only", flush=True)
    tree.press(screens.sidebar_row(program, "profile"))
    sign_out = text("profile", "configuration_close_session")
    delete = text("profile", "profile_delete_account_button")
    held(lambda: tree.find(window, tree.BUTTON, sign_out) and tree.find(window, tree.BUTTON, delete),
         "the profile read-only")
    session.pictures.take("profile-viewing")
    screens.expect_named(program, "the profile")

    print("-- edit mode, a first name typed and saved", flush=True)
    first_name = profile_edit(session, window)
    screens.expect_named(program, "the profile's edit form")

    print("-- the birth date's calendar picker, its month and year editor, closed", flush=True)
    birth = text("profile", "profile_birthday_title_label_text")
    tree.press(tree.find(window, tree.BUTTON, birth))
    # The new rider has no birth date: the picker opens on January 1970.
    header = tree.wait_for(window, tree.BUTTON, contains="1970")
    held(lambda: tree.find(window, tree.BUTTON, "31"), "the day grid")
    session.pictures.take("profile-birthday-picker")
    tree.press(header)
    month_segment = text("calendar", "month")
    held(lambda: tree.find(window, tree.BUTTON, month_segment), "the month and year editor")
    session.pictures.take("profile-birthday-editor")
    tree.press(tree.find(window, tree.BUTTON, text("app", "Done")))
    until(lambda: not tree.find(window, tree.BUTTON, contains="1970"), "the picker closed")

    print("-- the weight selector's unit picker: pounds picked, kilograms again, closed", flush=True)
    tree.press(tree.find(window, None, text("profile", "Weight")))
    unit_picker = text("profile", "profile_weight_unit")
    picker = held(lambda: tree.find(window, None, unit_picker), "the weight selector's unit picker")
    kilograms = tree.find(picker, None, "kg")
    pounds = tree.find(picker, None, "lb")
    if kilograms is None or pounds is None:
        raise WalkFailure(f"the unit picker lacks its segments: {tree.describe(picker)}")
    if not tree.has_state(kilograms, pyatspi.STATE_SELECTED):
        raise WalkFailure("the unit picker did not open on the rider's kilograms")
    session.pictures.take("profile-weight-kilograms")
    expect_centred_weight_pickers(window, picker, text("profile", "Weight"))
    tree.press(pounds)
    until(lambda: tree.has_state(pounds, pyatspi.STATE_SELECTED), "the pound segment selected")
    held(lambda: tree.has_state(pounds, pyatspi.STATE_SELECTED), "the pound segment at rest")
    session.pictures.take("profile-weight-pounds")
    tree.press(kilograms)
    until(lambda: tree.has_state(kilograms, pyatspi.STATE_SELECTED), "the kilogram segment selected again")
    tree.press(tree.find(window, tree.BUTTON, text("app", "Done")))
    until(lambda: not tree.find(window, None, unit_picker), "the weight selector closed")
    profile_save_first_name(session, service, window, first_name, "Walk")

    print("-- the delete-account confirmation, cancelled", flush=True)
    tree.press(tree.find(window, tree.BUTTON, delete))
    cancel = text("profile", "profile_delete_account_alert_button_cancel")
    confirm = text("profile", "profile_delete_account_alert_button_delete")
    held(lambda: tree.find(window, tree.BUTTON, confirm), "the delete-account confirmation")
    session.pictures.take("profile-delete-alert")
    tree.press(tree.find(window, tree.BUTTON, cancel))
    until(lambda: not tree.find(window, tree.BUTTON, confirm), "the confirmation closed")

    print("-- a class detail's start brings the questionnaire up", flush=True)
    tree.press(screens.sidebar_row(program, "listofclass"))
    tree.press(screens.resting_class_cell(window))
    tree.press(tree.wait_for(window, tree.BUTTON, text(*START), seconds=60))
    questionnaire_begin(session, window)
    # The left half, above the logo in its middle.
    expect_video_playing(session, ("parq-video-first", "parq-video"), "the questionnaire", (160, 150))

    print("-- page 1: a birth date picked on the calendar, the weight and gender left", flush=True)
    tree.press(tree.wait_for(window, tree.BUTTON, birth))
    tree.press(tree.wait_for(window, tree.BUTTON, "15"))
    held(lambda: tree.find(window, tree.BUTTON, contains="1970"), "the birth date's picker")
    session.pictures.take("parq-page1")
    tree.press(tree.find(window, tree.BUTTON, text("app", "Done")))
    until(lambda: "15" in tree.description_of(tree.find(window, tree.BUTTON, birth)), "the picked day in the field")
    next_page = text("components", "page_next")
    tree.press(tree.wait_for(window, tree.BUTTON, next_page))

    questionnaire_finish(session, service, window)

    program.quit()
    sent = [body for body in profile_updates(service) if body.get("risksAccepted") is True][-1]
    if not sent.get("birthDate") or sent.get("weeklyTrainingLevel") is None:
        raise WalkFailure(f"the questionnaire's update lacks its answers: {sent}")
    print(f"walk profile: answers sent {sent}", flush=True)


def expect_centred_weight_pickers(window, unit_picker, weight_name):
    """The weight selector's list of weights stands centred under its unit picker, which its
    column centres."""
    weights = tree.find(window, pyatspi.ROLE_COMBO_BOX, weight_name)
    unit_box, weight_box = tree.extents(unit_picker), tree.extents(weights) if weights else None
    if unit_box is None or weight_box is None:
        raise WalkFailure(f"the weight selector's pickers have no place on screen: {unit_box} {weight_box}")
    unit_middle = unit_box[0] + unit_box[2] / 2
    weight_middle = weight_box[0] + weight_box[2] / 2
    if abs(unit_middle - weight_middle) > 1:
        raise WalkFailure(f"the list of weights is not centred under the unit picker: {weight_box} under {unit_box}")
