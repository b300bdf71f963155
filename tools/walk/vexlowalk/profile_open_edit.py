"""The new rider's profile edit left open under the start-up's questionnaire: signed in while the
start-up's instructors answer late, the profile opened and Edit pressed before the start-up ends;
the questionnaire its end brings up over the open form answered and saved; then the form, still
open, saved with one field changed (the first name). The service then holds the questionnaire's
answers and that one change: the profile's update carries both, and so does the record the
service answers the rider with."""

import json
import urllib.request

import pyatspi

from . import tree
from .screens import Screens
from .steps import (profile_edit, profile_save_first_name, profile_updates, questionnaire_begin,
                    questionnaire_birth_date_page, questionnaire_finish)
from .wait import WalkFailure, held

NEW_RIDER = "new@vexlo.test"
NEW_RIDER_PASSWORD = "new-password"
# How late the start-up's instructors answer: the start-up, and with it the questionnaire, waits.
# As late as the start-up's 20 s limit allows with room for its other steps, so the walk reaches
# Edit before the start-up ends on a loaded machine too (with 12 s, a run among CI's first, most
# loaded, tests once met the questionnaire already over the profile).
INSTRUCTORS_DELAY_MS = 16000
# What the questionnaire answers, which the profile's save must not write over.
ANSWERED = ("birthDate", "gender", "weeklyTrainingLevel", "weight", "weightUnit", "hrMax", "ftp", "risksAccepted")
TYPED = "Solo"


def instructors_requests(service):
    return [request for request in service.requests()
            if request["method"] == "GET" and request["path"] == "/instructors"]


def form_rows(window, rows):
    """What the profile form's rows named `rows` read (their descriptions), by name."""
    return {row: tree.description_of(tree.find(window, tree.BUTTON, row)) for row in rows}


def service_profile(service):
    """The new rider's record as the service answers the rider's own client."""
    token = service.access_token(NEW_RIDER, NEW_RIDER_PASSWORD)
    with urllib.request.urlopen(urllib.request.Request(
            f"http://127.0.0.1:{service.port}/users/{NEW_RIDER}", headers={"Authorization": f"Bearer {token}"}),
            timeout=30) as answer:
        return json.loads(answer.read())


def walk(session):
    screens = Screens(session)
    text = session.text
    service = session.start_service()
    service.add_fault(path="/instructors", delayMs=INSTRUCTORS_DELAY_MS, times=1)
    program = session.launch("profile-open-edit")
    screens.sign_in(program, "profile-open-edit", rider=NEW_RIDER, password=NEW_RIDER_PASSWORD)
    window = program.window()

    print(f"-- the profile's edit form opened while the instructors are {INSTRUCTORS_DELAY_MS} ms late", flush=True)
    tree.press(screens.sidebar_row(program, "profile"))
    first_name = profile_edit(session, window, "open-edit-")
    rows = [text("profile", key)
            for key in ("Weight", "profile_FTP", "profile_FCMAX", "profile_week_activity_title_textfield_text")]
    before = form_rows(window, rows)
    # The start-up's download is the one held back; the dashboard may ask for instructors too.
    settled = [request.get("status") is not None for request in instructors_requests(service)]
    if settled and all(settled):
        raise WalkFailure("the start-up's instructors answered before the edit form was open: nothing overlapped")

    print("-- the questionnaire the start-up's end brings up over the open form, answered", flush=True)
    questionnaire_begin(session, window, "open-edit-")
    # The questionnaire's sheet: the open form under it has fields of the same names.
    sheet = tree.wait_for(window, pyatspi.ROLE_DIALOG)
    questionnaire_birth_date_page(session, window, sheet)
    questionnaire_finish(session, service, window, "open-edit-", sheet)
    answers = [body for body in profile_updates(service) if body.get("risksAccepted") is True][-1]
    print(f"   the questionnaire sent {answers}", flush=True)

    print("-- the form, still open, saved with the first name changed", flush=True)
    save = text("profile", "profile_view_save_button")
    held(lambda: tree.find(window, tree.BUTTON, save), "the edit form still open after the questionnaire")

    # The rows the rider has not touched show the questionnaire's answers.
    def answered():
        shown = form_rows(window, rows)
        return shown if all(shown[row] != before[row] for row in rows) else None

    after = held(answered, "the open form showing the questionnaire's answers")
    print(f"   the open form showed {before}, now {after}", flush=True)
    session.pictures.take("open-edit-after-questionnaire")
    profile_save_first_name(session, service, window, first_name, TYPED, "open-edit-")
    saved = [body for body in profile_updates(service) if TYPED in (body.get("firstName") or "")][-1]
    stale = {key: (answers.get(key), saved.get(key)) for key in ANSWERED if answers.get(key) != saved.get(key)}
    if stale:
        raise WalkFailure(f"the profile's save wrote older figures over the questionnaire's (sent, saved): {stale}")

    held_now = service_profile(service)
    lost = {key: (answers.get(key), held_now.get(key)) for key in ANSWERED if answers.get(key) != held_now.get(key)}
    if lost or TYPED not in (held_now.get("firstName") or ""):
        raise WalkFailure(f"the service does not hold the answers and the change: {lost}, "
                          f"first name {held_now.get('firstName')!r}")
    print(f"walk profile-open-edit: the service holds {held_now}", flush=True)
    program.quit()
