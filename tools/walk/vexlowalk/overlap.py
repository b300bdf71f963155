"""Work that overlaps, as the fixture rider meets it in one run:

1. signed in while the service's instructors answer late: on the dashboard, the featured card
   names its instructor once they arrive, without the rider leaving it, and the last rides stay
   on screen through the start-up's end (never replaced by the empty section's text);
2. two short classes ridden while the service refuses every upload: both kept on this computer
   without an address;
3. in the history, both rides' upload buttons pressed and a third ride (one the service holds)
   deleted with edit mode and the trash button, while the service delays the first upload and
   then accepts it, refuses the second at once and refuses the deletion after a delay: every
   outcome the history shows is checked against what the service answered (an accepted upload
   offers no upload, a refused one still does, the refused deletion says the rides are still in
   the history and shows the ride again); the refused ones retried with the service behaving;
4. the store and the service agree at the end: every ride the service holds is in the store with
   its address, the deleted one in neither, none uploaded twice;
5. kept rows act on their own rides: after the start-up's removal behind the shown dashboard, a
   kept card opens with its summary; then, with a ride never uploaded in the store (ridden while
   the service refused it), the program started again with the history shown through the
   start-up's removal, a kept row deleted: the service is named that ride, and the ride never
   uploaded stays, in the store and on screen.

The checks after the sign-in are collected: each one that fails says what the rider saw and the
walk goes on where it can, so one run names every outcome that went wrong; the walk fails at the
end with all of them. A step that cannot be taken (a control not found) fails at once."""

import json
import re
import time
import urllib.request
import uuid

import pyatspi

from . import ride, tree
from .dashboard import FIRST_NAME, featured_card, page_down_until
from .faults import open_store
from .screens import RIDER, RIDER_PASSWORD, Screens, sidebar_title
from .steps import content_button, find_content_button, ride_end_refused, summary_close
from .wait import WalkFailure, held, until

# A short class: two blocks of a 20 s clip.
CLASS_SECONDS = 20
# How late the start-up's instructors answer.
INSTRUCTORS_DELAY_MS = 8000
# Once the instructors have answered, the start-up ends within moments; the dashboard is watched
# this long after that.
AFTER_START_UP_SECONDS = 5.0
# Back at the top of the dashboard (seconds after the instructors' answer), the featured card is
# given this long to name its instructor.
INSTRUCTOR_SHOWN_SECONDS = 3.0
# The history's answers: the first upload held, the deletion held, both longer than the walk's
# presses take.
UPLOAD_DELAY_MS = 4000
DELETION_DELAY_MS = 3000
# The upload route and the deletion route of the rider named in the path.
UPLOAD_ROUTE = re.compile(r"/users/([^/]+)/activities")
DELETION_ROUTE = re.compile(r"/users/([^/]+)/activities/bulk-delete")


class Checks:
    """The walk's findings: each failed check is printed when it fails and all of them end the walk."""

    def __init__(self, session):
        self.session = session
        self.failed = []

    def expect(self, holds, message, picture=None):
        if holds:
            return True
        self.failed.append(message)
        print(f"   CHECK FAILED: {message}", flush=True)
        if picture:
            self.session.pictures.take(picture)
        return False

    def end(self):
        if self.failed:
            raise WalkFailure(f"{len(self.failed)} check(s) failed:\n  - " + "\n  - ".join(self.failed))


def route_of(request):
    """A request's method and path, identifiers replaced by {id}: one line of the summary."""
    path = re.sub(r"[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}", "{id}",
                  request["path"])
    path = re.sub(r"/users/[^/]+@[^/]+", "/users/{id}", path)
    return f"{request['method']} {path}"


def _answered(request):
    return request.get("status") is not None


def instructors_requests(service):
    return [request for request in service.requests()
            if request["method"] == "GET" and request["path"] == "/instructors"]


def upload_requests(service):
    """The upload requests, oldest first, each with the ride it carried (its activityUuid)."""
    found = []
    for request in service.requests():
        if request["method"] == "POST" and UPLOAD_ROUTE.fullmatch(request["path"]):
            carried = (ride.uploaded_document(request).get("activityUuid") or "").lower()
            found.append((request, carried))
    return found


def deletion_requests(service):
    """The deletion requests, oldest first, each with the rides it named."""
    found = []
    for request in service.requests():
        if request["method"] == "POST" and DELETION_ROUTE.fullmatch(request["path"]):
            named = json.loads(request.get("body") or "{}").get("uuids") or []
            found.append((request, [name.lower() for name in named]))
    return found


def stored_rides():
    """The rides in the program's store: {activityUuid (lower case, '' without one): [address or None, ...]}."""
    rides = {}
    with open_store() as store:
        for identifier, address in store.execute('SELECT activityUuid, activityUrl FROM "Activity"'):
            key = str(uuid.UUID(bytes=bytes(identifier))) if identifier and any(bytes(identifier)) else ""
            rides.setdefault(key, []).append(address or None)
    return rides


def service_rides(service, rider):
    """The rides the service holds for the rider, read as the rider's own client reads them (a
    token of the password grant, the whole history on one page): {activityUuid: activityUrl}."""
    base = f"http://127.0.0.1:{service.port}"
    token = service.access_token(RIDER, RIDER_PASSWORD)
    with urllib.request.urlopen(urllib.request.Request(
            f"{base}/users/{rider}/activities", headers={"Authorization": f"Bearer {token}"}), timeout=30) as answer:
        history = json.loads(answer.read())
    return {entry["activityUuid"].lower(): entry.get("activityUrl") for entry in history["activities"]}


class Faults:
    """The faults the walk gives the service, with how many requests each met."""

    def __init__(self, service):
        self.service = service
        self.given = []

    def add(self, what, **fault):
        answer = json.loads(self.service.add_fault(**fault) or b"{}")
        self.given.append({"what": what, "fault": fault, "id": answer.get("id"), "hits": 0})

    def note(self):
        """The hits of the faults still set; a fault gone before its clearing met all its times."""
        standing = {item.get("id"): item for item in json.loads(self.service.faults() or b"[]")}
        for given in self.given:
            if given.get("cleared"):
                continue
            if given["id"] in standing:
                given["hits"] = standing[given["id"]].get("hits", 0)
            elif given["fault"].get("times"):
                given["hits"] = given["fault"]["times"]

    def clear(self):
        self.note()
        for given in self.given:
            given["cleared"] = True
        self.service.clear_faults()


def walk(session):
    screens = Screens(session)
    checks = Checks(session)
    fixtures = ride.cut_classes(session.source, session.work, CLASS_SECONDS)
    with open(f"{fixtures}/instructors.json", encoding="utf-8") as file:
        instructors = {item["uuid"]: item["name"] for item in json.load(file)["instructors"]}
    with open(f"{fixtures}/classes.json", encoding="utf-8") as file:
        catalogue = json.load(file)
    classes = catalogue if isinstance(catalogue, list) else catalogue["classes"]

    print(f"-- signed in as the fixture rider, the instructors {INSTRUCTORS_DELAY_MS} ms late", flush=True)
    service = session.start_service(media=True, arguments=["--fixtures", fixtures, "--video-seconds",
                                                           str(CLASS_SECONDS)])
    faults = Faults(service)
    faults.add("the start-up's instructors held", path="/instructors", delayMs=INSTRUCTORS_DELAY_MS, times=1)
    program = session.launch("overlap")
    screens.sign_in(program, "01-sign-in")
    window = screens.main_bar(program)
    _dashboard_through_start_up(session, screens, checks, program, window, instructors, classes)
    _kept_card_opens(session, screens, checks, window)

    print("-- two short classes ridden while the service refuses every upload", flush=True)
    # Every POST of the rider's refused, whichever way the program names the rider in the path.
    faults.add("every upload refused while riding", path="/users/*", method="POST", status=500)
    seen = ride.uploads(service)
    for ridden in (1, 2):
        ride.start_first_class(screens, program)
        session.pictures.take(f"04-ride-{ridden}")
        seen = ride_end_refused(session, screens, program, window, service, ride.RIDE_SECONDS, seen)
        session.pictures.take(f"05-ride-{ridden}-kept")
        tree.press(summary_close(window))
        held(lambda: not summary_close(window) and screens.main_bar_shown(program), "the ride's detail closed")
    faults.clear()
    local = [key for key, addresses in stored_rides().items() if key and addresses == [None]]
    checks.expect(len(local) == 2, f"after two refused rides the store holds {len(local)} ride(s) without an "
                  f"address, not 2: {stored_rides()}")
    # The rider as the program names it in the upload route's path.
    rider = UPLOAD_ROUTE.fullmatch(upload_requests(service)[-1][0]["path"]).group(1)

    _history_overlaps(session, screens, checks, program, window, service, rider, faults)
    print("-- a third class ridden while the service refuses its upload: a ride only on this computer", flush=True)
    faults.add("the third ride's upload refused", path="/users/*", method="POST", status=500)
    ride.start_first_class(screens, program)
    ride_end_refused(session, screens, program, window, service, ride.RIDE_SECONDS, ride.uploads(service))
    tree.press(summary_close(window))
    held(lambda: not summary_close(window) and screens.main_bar_shown(program), "the ride's detail closed")
    faults.clear()
    program.quit()
    _store_and_service_agree(checks, service, rider, kept_here=1)
    _kept_row_deleted(session, screens, checks, service, rider, faults)
    _summary(service, faults)
    checks.end()


def _dashboard_through_start_up(session, screens, checks, program, window, instructors, classes):
    """The dashboard shown while the start-up's instructors are late: the featured card and the
    last rides pictured before they arrive; the last rides watched through the start-up's end;
    the featured card's instructor once they have, the rider staying on the dashboard."""
    text = screens.text
    service = session.service
    loading = text("app", "Loading...")
    empty = text("history", "dashboard_title_last_sessions_section_no_activities")
    hello = text("dashboard", "list_of_classes_greeting_message").replace("%@", FIRST_NAME)
    dashboard = screens.sidebar_row(program, "dashboard")
    tree.wait_for(window, tree.HEADING, hello)

    card = held(lambda: featured_card(window, text), "the featured class's card", hold=1.0)
    title = tree.name_of(card)
    featured = next((item for item in classes if item["title"] and item["title"] in title), None)
    expected = instructors.get(featured["instructor"]) if featured else None
    early = not any(_answered(request) for request in instructors_requests(service))
    print(f"   featured card {title!r}, its instructor {expected!r}; instructors answered yet: {not early}",
          flush=True)
    session.pictures.take("02-dashboard-during-start-up")
    if early and not tree.find(card, tree.LABEL, loading):
        print("   (the card did not show Loading... while the instructors were late)", flush=True)

    print("-- the last rides, while the start-up runs", flush=True)
    tree.focus(tree.wait_for(window, pyatspi.ROLE_PANEL, hello), confirmed=False)

    def cards():
        return tree.find_all(window, tree.BUTTON, contains=" points")

    page_down_until(lambda: tree.find(window, None, text("history", "dashboard_title_last_sessions_section")),
                    "the last rides scrolled into view")
    for _ in range(12):
        tree.press_key("Page_Down")
    # The rides come with the history's first page: waited for until the start-up's instructors
    # have answered (and a moment more), after which an empty section is the start-up's doing.
    answered_at = []

    def shown_or_late():
        if cards():
            return True
        if not answered_at and any(_answered(request) for request in instructors_requests(service)):
            answered_at.append(time.monotonic())
        return bool(answered_at) and time.monotonic() - answered_at[0] > 1.0

    until(shown_or_late, "the last rides", INSTRUCTORS_DELAY_MS / 1000 + 90)
    before = [tree.name_of(node) for node in cards()]
    early = not any(_answered(request) for request in instructors_requests(service))
    session.pictures.take("03-last-rides-during-start-up")
    print(f"   {len(before)} last ride(s) shown; the instructors answered yet: {not early}", flush=True)
    checks.expect(before, "the dashboard's last rides never showed before the start-up's end: it reads "
                  + (repr(empty) if tree.find(window, None, empty) else "neither rides nor their empty text"),
                  picture="03-last-rides-missing")
    if not early:
        print("   (the start-up's instructors had answered before the walk saw the last rides)", flush=True)

    print("-- the start-up's end: the last rides stay", flush=True)
    answered = until(lambda: next((request for request in instructors_requests(service) if _answered(request)),
                                  None), "the instructors' answer", INSTRUCTORS_DELAY_MS / 1000 + 90)
    print(f"   the instructors answered {answered['status']}", flush=True)
    deadline = time.monotonic() + AFTER_START_UP_SECONDS
    while time.monotonic() < deadline:
        if tree.find(window, None, empty) or len(cards()) < len(before):
            left = [tree.name_of(node) for node in cards()]
            checks.expect(False, f"after the start-up's instructors arrived the dashboard's last rides went: "
                          f"{len(before)} card(s) before, {len(left)} now"
                          + (f", the text {empty!r} in their place" if tree.find(window, None, empty) else ""),
                          picture="03-last-rides-after-start-up")
            break
        time.sleep(0.2)
    else:
        session.pictures.take("03-last-rides-after-start-up")
    checks.expect(tree.has_state(dashboard, pyatspi.STATE_SELECTED),
                  "the dashboard row is no longer selected")

    print("-- the featured card's instructor, back at the top of the dashboard", flush=True)
    tree.focus(tree.wait_for(window, pyatspi.ROLE_PANEL, hello), confirmed=False)
    for _ in range(20):
        tree.press_key("Page_Up")
    card = until(lambda: featured_card(window, text), "the featured class's card again")

    def named():
        found = featured_card(window, text)
        if found is None:
            return None
        if expected:
            return tree.find(found, tree.LABEL, expected)
        return next((tree.find(found, tree.LABEL, name) for name in instructors.values()
                     if tree.find(found, tree.LABEL, name)), None)

    try:
        until(named, "the instructor's name", INSTRUCTOR_SHOWN_SECONDS)
    except WalkFailure:
        card = featured_card(window, text)
        labels = [name for name in tree.texts(card) if name] if card is not None else []
        checks.expect(False, f"the featured card does not name its instructor {expected!r} after the instructors "
                      f"arrived; it reads {labels}", picture="06-featured-instructor")
    else:
        session.pictures.take("06-featured-instructor")


def _kept_card_opens(session, screens, checks, window):
    """After the start-up's removal (its instructors answered, the store holds no uploaded ride
    any more) the dashboard's cards are kept ones: the first opens on its summary, brought in from
    the service's document."""
    summary = screens.text("history", "activity_section_summary_title")
    print("-- a kept card opened after the start-up's removal", flush=True)
    until(lambda: not any(address for addresses in stored_rides().values() for address in addresses),
          "the start-up's removal of the uploaded rides", 60)
    hello = screens.text("dashboard", "list_of_classes_greeting_message").replace("%@", FIRST_NAME)
    tree.focus(tree.wait_for(window, pyatspi.ROLE_PANEL, hello), confirmed=False)
    page_down_until(lambda: tree.find(window, None, screens.text("history", "dashboard_title_last_sessions_section")),
                    "the last rides scrolled into view")
    for _ in range(12):
        tree.press_key("Page_Down")
    try:
        cards = until(lambda: tree.find_all(window, tree.BUTTON, contains=" points"), "the kept cards", 10)
    except WalkFailure:
        cards = []
    if not checks.expect(cards, "no card is shown after the start-up's removal", picture="06-kept-cards-missing"):
        return
    name = tree.name_of(cards[0])
    tree.press(cards[0])
    try:
        until(lambda: tree.find(window, None, summary), f"the summary of the kept card {name!r}", 20)
    except WalkFailure:
        checks.expect(False, f"the kept card {name!r} opened without its summary: the detail reads "
                      f"{[text for text in tree.texts(window) if text][:12]}", picture="06-kept-card-detail")
    else:
        session.pictures.take("06-kept-card-detail")
    close = until(lambda: summary_close(window), "the detail's Close", 10)
    tree.press(close)
    held(lambda: not summary_close(window), "the kept card's detail closed")


def _kept_row_deleted(session, screens, checks, service, rider, faults):
    """The program started again with the start-up's instructors late and the history's page held
    back: the history is shown from the store (the rides the service holds, and the one only on
    this computer) while the start-up's removal takes the uploaded rides out from under it. A kept
    row deleted: the service is named that ride alone, and the ride only on this computer stays in
    the store and on screen."""
    text = screens.text
    upload = text("history", "activity_upload_button")
    edit, cancel = text("components", "edit"), text("components", "cancel")
    delete = text("components", "activity_alert_delete_title")
    local_before = [key for key, addresses in stored_rides().items() if key and addresses == [None]]
    if not checks.expect(len(local_before) == 1, f"before the restart the store holds {len(local_before)} ride(s) "
                         f"only on this computer, not 1: {stored_rides()}"):
        return
    local = local_before[0]
    held_before = service_rides(service, rider)
    print("-- the program again: the history shown through the start-up's removal", flush=True)
    faults.add("the start-up's instructors held again", path="/instructors", delayMs=INSTRUCTORS_DELAY_MS, times=1)
    faults.add("the history's page held back", path=f"/users/{rider}/activities", method="GET", delayMs=45000,
               times=3)
    program = session.launch("overlap-again")
    window = screens.main_bar(program)
    view = History(window, upload)
    tree.press(tree.wait_for(window, tree.LIST_ITEM, sidebar_title(text, "history")))
    held(lambda: len(view.cells()) >= 2, "the history with its stored rides", hold=1.0)
    until(lambda: not any(address for addresses in stored_rides().values() for address in addresses),
          "the start-up's removal of the uploaded rides", INSTRUCTORS_DELAY_MS / 1000 + 60)
    held(view.cells, "the history after the removal", hold=2.0)
    session.pictures.take("11-history-kept-rows")
    names = [tree.name_of(node) for node in view.cells()]
    # A row the walk can tell apart by its name (two rides of one class in one minute share one).
    kept = next((name for name in names if not view.offers_upload(name) and names.count(name) == 1), None)
    local_shown = [name for name in names if view.offers_upload(name)]
    checks.expect(len(local_shown) == 1, f"after the removal the history offers the upload on {local_shown}, not on "
                  f"the one ride only on this computer")
    if not checks.expect(kept is not None, f"after the start-up's removal the history keeps no row: {names}",
                         picture="11-history-without-kept-rows"):
        program.quit()
        return
    marker = {_key(request) for request, _ in deletion_requests(service)}
    print(f"   the kept row {kept!r} deleted", flush=True)
    _delete(window, view, kept, edit, cancel, delete)
    request, named = until(lambda: next(iter(_fresh(deletion_requests(service), marker)), None),
                           "the deletion at the service", 30)
    until(lambda: _answered(request), "the deletion's answer", 30)
    distinct = sorted(set(named))
    held(view.cells, "the history after the deletion", hold=2.0)
    session.pictures.take("12-history-kept-row-deleted")
    store = stored_rides()
    checks.expect(store.get(local) == [None], f"after the kept row's deletion the ride only on this computer is "
                  f"stored as {store.get(local)}")
    checks.expect(any(view.offers_upload(name) for name in local_shown),
                  "after the kept row's deletion the ride only on this computer is no longer on screen")
    checks.expect(view.cell(kept) is None, f"the deleted kept row {kept!r} is still shown")
    # The walk's own reads of the service are not to wait on the history's held page.
    faults.clear()
    checks.expect(len(distinct) == 1 and distinct[0] in held_before and distinct[0] != local,
                  f"the kept row's deletion named {distinct} at the service, not the one ride it shows (the service "
                  f"held {sorted(held_before)}, the ride only on this computer is {local})")
    after = service_rides(service, rider)
    if distinct:
        checks.expect(distinct[0] not in after, f"the deleted ride {distinct[0]} is still at the service")
    checks.expect(set(after) == set(held_before) - set(distinct), "the service lost or gained other rides: before "
                  f"{sorted(held_before)}, after {sorted(after)}")
    program.quit()


def _key(request):
    """A recorded request told apart from the others (the records have no identifier)."""
    return request.get("time"), request["method"], request["path"], len(request.get("body") or "")


def _fresh(found, marker):
    return [(request, carried) for request, carried in found if _key(request) not in marker]


def _history_overlaps(session, screens, checks, program, window, service, rider, faults):
    """Two uploads and a deletion overlapping in the history, some answers late or refused; what
    the history then shows checked against what the service answered; the refused ones retried."""
    text = screens.text
    upload = text("history", "activity_upload_button")
    failure = text("history", "history_failure")
    edit, cancel = text("components", "edit"), text("components", "cancel")
    delete = text("components", "activity_alert_delete_title")
    view = History(window, upload)

    print("-- the history: the two rides kept here offer the upload", flush=True)
    tree.press(tree.wait_for(window, tree.LIST_ITEM, sidebar_title(text, "history")))
    held(lambda: len(view.cells()) >= 2, "the history with its rides", hold=3.0)
    session.pictures.take("07-history")
    names = [tree.name_of(node) for node in view.cells()]
    waiting = [index for index in range(len(names)) if view.offers_upload(index)]
    print(f"   {len(names)} ride(s), {len(waiting)} offering the upload", flush=True)
    if not checks.expect(len(waiting) == 2, f"the history offers the upload on {len(waiting)} ride(s), not on the "
                         f"two kept here: {[names[index] for index in waiting]}"):
        waiting = [0, 1]
    first, second = waiting
    gone = next((name for index, name in enumerate(names) if index not in waiting), None)
    checks.expect(gone is not None, f"the history shows none of the service's rides, only {names}",
                  picture="07-history-without-the-service-rides")

    print(f"-- both uploads pressed and {gone!r} deleted while the service is slow and refuses some", flush=True)
    uploads_marker = {_key(request) for request, _ in upload_requests(service)}
    deletions_marker = {_key(request) for request, _ in deletion_requests(service)}
    route = f"/users/{rider}/activities"
    faults.add("the first upload held, then accepted", path=route, method="POST", delayMs=UPLOAD_DELAY_MS, times=1)
    faults.add("the second upload refused at once", path=route, method="POST", status=500, times=1)
    faults.add("the deletion refused after a wait", path=f"{route}/bulk-delete", method="POST",
               delayMs=DELETION_DELAY_MS, status=503, times=1)
    carried = {}
    for name in (first, second):
        tree.press(tree.find(view.cell(name), tree.BUTTON, upload))
        request, ride_id = until(lambda: next((each for each in _fresh(upload_requests(service), uploads_marker)
                                               if each[1] not in carried.values()), None),
                                 f"the upload of {view.describe(name)} at the service", 30)
        carried[name] = ride_id
        print(f"   {view.describe(name)} is the ride {ride_id}", flush=True)
    gone_id = None
    if gone is not None:
        _delete(window, view, gone, edit, cancel, delete)
        request, named = until(lambda: next(iter(_fresh(deletion_requests(service), deletions_marker)), None),
                               "the deletion at the service", 30)
        distinct = sorted(set(named))
        gone_id = distinct[0] if len(distinct) == 1 else None
        checks.expect(gone_id is not None, f"the deletion of {gone!r} named {distinct} at the service, not one ride")
        if len(named) > len(distinct):
            print(f"   (the deletion's request names the ride {len(named)} times)", flush=True)
    session.pictures.take("08-history-while-answers-are-late")

    def all_answered():
        return (all(_answered(request) for request, _ in _fresh(upload_requests(service), uploads_marker))
                and all(_answered(request) for request, _ in _fresh(deletion_requests(service), deletions_marker)))

    until(all_answered, "every answer of the service", 60)
    # The program's outcomes follow the answers within moments; the history is then at rest.
    held(view.cells, "the history after the answers", hold=3.0)
    session.pictures.take("09-history-after-the-answers")
    told = Told(service, uploads_marker, deletions_marker)
    _expect_history_true(checks, window, view, failure, told, carried, gone, gone_id, "after the overlapping answers")

    print("-- the refused ones again, with the service behaving", flush=True)
    faults.clear()
    deletions_marker = {_key(request) for request, _ in deletion_requests(service)}
    again = [name for name in (first, second) if view.offers_upload(name)]
    retry_marker = {_key(request) for request, _ in upload_requests(service)}
    for name in again:
        tree.press(tree.find(view.cell(name), tree.BUTTON, upload))
    deleted_again = gone is not None and view.cell(gone) is not None
    if deleted_again:
        _delete(window, view, gone, edit, cancel, delete)
    else:
        print(f"   ({gone!r} is not shown: the rider cannot delete it again)", flush=True)
    # Each retry reaches the service (a press that sends nothing leaves the ride as it was).
    sent = (lambda: len(_fresh(upload_requests(service), retry_marker)),
            lambda: len(_fresh(deletion_requests(service), deletions_marker)))
    try:
        until(lambda: sent[0]() >= len(again) and sent[1]() >= int(deleted_again), "the retries at the service", 30)
    except WalkFailure:
        checks.expect(False, f"the retries sent {sent[0]()} upload(s) for the {len(again)} Upload button(s) pressed "
                      f"and {sent[1]()} deletion(s) for the {int(deleted_again)} asked for")
    until(all_answered, "every answer of the service to the retries", 60)
    held(view.cells, "the history after the retries", hold=3.0)
    session.pictures.take("10-history-after-the-retries")
    told = Told(service, uploads_marker, deletions_marker)
    _expect_history_true(checks, window, view, failure, told, carried, gone, gone_id, "after the retries")
    for name in (first, second):
        checks.expect(not view.offers_upload(name), f"after the retries {view.describe(name)} still offers the upload")
    checks.expect(gone is None or view.cell(gone) is None, f"after the retried deletion {gone!r} is still in the "
                  f"history")
    checks.expect(not tree.find(window, None, failure), f"after the retries the history still says {failure!r}"
                  + ("" if deleted_again else " (no deletion retried: the ride it names is not shown)"))


class History:
    """The history's cells as the walk finds them, by name."""

    def __init__(self, window, upload):
        self.window = window
        self.upload = upload

    def cells(self):
        return tree.find_all(self.window, tree.BUTTON, contains=" points")

    def cell(self, key):
        """The cell at the position `key` (newest first), or named `key`: two rides of one class
        started in the same minute have one name."""
        cells = self.cells()
        if isinstance(key, int):
            return cells[key] if key < len(cells) else None
        return next((node for node in cells if tree.name_of(node) == key), None)

    def describe(self, key):
        node = self.cell(key)
        name = tree.name_of(node) if node is not None else "(no cell)"
        return f"cell {key + 1} {name!r}" if isinstance(key, int) else repr(key)

    def offers_upload(self, name):
        node = self.cell(name)
        return node is not None and tree.find(node, tree.BUTTON, self.upload) is not None


class Told:
    """What the service answered since the markers: each ride's upload answers, and the last
    deletion's answer."""

    def __init__(self, service, uploads_marker, deletions_marker):
        self.uploads = {}
        for request, carried in _fresh(upload_requests(service), uploads_marker):
            self.uploads.setdefault(carried, []).append(request["status"])
        deletions = _fresh(deletion_requests(service), deletions_marker)
        self.deletion = deletions[-1][0]["status"] if deletions else None


def _delete(window, view, name, edit, cancel, delete):
    """The ride `name` deleted as a rider does: edit mode, its tick, the trash button."""
    tree.press(content_button(window, edit))
    held(lambda: tree.find(window, tree.BUTTON, cancel) and view.cell(name), "edit mode", hold=1.0)
    tree.press(view.cell(name))
    tree.press(held(lambda: tree.find(window, tree.BUTTON, delete), "the trash button"))
    until(lambda: find_content_button(window, edit), "edit mode left after the trash button")


def _expect_history_true(checks, window, view, failure, told, carried, gone, gone_id, when):
    """Each outcome the history shows `when` is the one the service answered: a ride whose upload
    the service accepted offers no upload and has its address in the store, one whose uploads were
    all refused still offers it; a refused deletion is told and its ride shown again, an accepted
    one leaves the ride out of the history and the store."""
    store = stored_rides()
    for name, ride_id in carried.items():
        shown = view.describe(name)
        statuses = told.uploads.get(ride_id, [])
        addresses = store.get(ride_id, [])
        if any(200 <= status < 300 for status in statuses):
            checks.expect(not view.offers_upload(name), f"{when}: the service accepted the upload of {shown} "
                          f"(answers {statuses}) but its cell still offers the upload")
            checks.expect(addresses and all(addresses), f"{when}: the service accepted the upload of {shown} but "
                          f"the store holds it with the addresses {addresses}")
        elif statuses:
            checks.expect(view.offers_upload(name), f"{when}: the service refused the upload of {shown} (answers "
                          f"{statuses}) but its cell offers no upload (the rider reads it as uploaded)")
            checks.expect(addresses == [None], f"{when}: the service refused the upload of {shown} but the store "
                          f"holds it with the addresses {addresses}")
    if told.deletion is None:
        return
    if 200 <= told.deletion < 300:
        checks.expect(view.cell(gone) is None, f"{when}: the service deleted {gone!r} ({told.deletion}) but the "
                      f"history still shows it")
        checks.expect(gone_id not in store, f"{when}: the service deleted {gone!r} ({told.deletion}) but the store "
                      f"still holds it")
        checks.expect(not tree.find(window, None, failure), f"{when}: the service deleted {gone!r} "
                      f"({told.deletion}) but the history says {failure!r}")
    else:
        checks.expect(tree.find(window, None, failure) is not None, f"{when}: the service refused the deletion of "
                      f"{gone!r} ({told.deletion}) and the history does not say {failure!r}")
        checks.expect(view.cell(gone) is not None, f"{when}: the service refused the deletion of {gone!r} "
                      f"({told.deletion}) but the history does not show it again")
        checks.expect(gone_id in store, f"{when}: the service refused the deletion of {gone!r} ({told.deletion}) "
                      f"but the store no longer holds it (the history says it is still there)")


def _store_and_service_agree(checks, service, rider, kept_here=0):
    """`kept_here`: the rides only on this computer (refused at the end on purpose)."""
    print("-- the store and the service agree", flush=True)
    store = stored_rides()
    held_there = service_rides(service, rider)
    deleted = {key for request, named in deletion_requests(service) if 200 <= request["status"] < 300
               for key in named}
    for key, address in held_there.items():
        addresses = store.get(key)
        checks.expect(addresses and all(addresses), f"the service holds the ride {key} ({address}) but the store "
                      + ("does not" if not addresses else f"holds it with the addresses {addresses}"))
        checks.expect(not addresses or len(addresses) == 1,
                      f"the store holds the ride {key} {len(addresses or [])} times")
    for key in deleted:
        checks.expect(key not in held_there, f"the deleted ride {key} is still at the service")
        checks.expect(key not in store, f"the deleted ride {key} is still in the store")
    checks.expect(deleted, "no deletion went through at the service")
    accepted = {}
    for request, carried in upload_requests(service):
        if 200 <= request["status"] < 300:
            accepted[carried] = accepted.get(carried, 0) + 1
    for key, count in accepted.items():
        checks.expect(count == 1, f"the ride {key} was uploaded {count} times")
    local_only = [key for key, addresses in store.items() if key not in held_there]
    checks.expect(len(local_only) == kept_here, f"the store holds rides the service does not: {local_only}")
    print(f"   the service holds {len(held_there)} ride(s), the store {sum(map(len, store.values()))}; "
          f"{len(accepted)} ride(s) uploaded in this run, {len(deleted)} deleted", flush=True)


def _summary(service, faults):
    """What the local service saw: requests by route with their answers, and the faults met."""
    print("-- what the local service saw (its records keep the latest 1000 requests)", flush=True)
    routes = {}
    for request in service.requests():
        routes.setdefault(route_of(request), []).append(request.get("status"))
    for route, statuses in sorted(routes.items()):
        answers = {}
        for status in statuses:
            answers[status] = answers.get(status, 0) + 1
        told = ", ".join(f"{count}x {status}" for status, count in sorted(answers.items(), key=lambda item: str(item[0])))
        print(f"   {len(statuses):4} {route}: {told}", flush=True)
    faults.note()
    for given in faults.given:
        fault = given["fault"]
        print(f"   fault: {given['what']} ({fault.get('method', 'any')} {fault['path']}"
              + (f", {fault['delayMs']} ms" if "delayMs" in fault else "")
              + (f", status {fault['status']}" if "status" in fault else "")
              + (f", {fault['times']} time(s)" if "times" in fault else ", until cleared")
              + f"): met {given['hits']} time(s)", flush=True)
