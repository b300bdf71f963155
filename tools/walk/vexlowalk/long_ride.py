"""A ride longer than the session's access token lives: the local service gives 60 s access
tokens, the fixture rider signs in, connects the simulated trainer and strap, rides a class cut to
a clip longer than the token's life to its end, and its summary shows the ride uploaded. At the
local service the ride's upload went up once, with another token than the sign-in's (long
expired), after a refresh grant at the identity server's token endpoint, and no request of the
rider was answered 401. The service's log keeps tokens only as fingerprints, which tell tokens
apart. The walk prints what the service saw."""

import re
import time
from urllib.parse import parse_qs

import pyatspi

from . import tree
from .ride import START, cut_classes
from .screens import Screens
from .steps import connect_ride_devices, ride_end
from .wait import WalkFailure, held

# The service's access tokens live a minute; the class runs well past that, and the walk stays a
# few minutes.
TOKEN_SECONDS = 60
CLASS_SECONDS = 100
TOKEN_PATH = "/auth/realms/vexlo/protocol/openid-connect/token"
UPLOAD = re.compile(r"/users/[^/]+/activities")


def bearer(request):
    for header in request.get("headers", []):
        if header["name"].lower() == "authorization" and header["value"].startswith("Bearer "):
            return header["value"][len("Bearer "):]
    return None


def grant(request):
    return parse_qs(request.get("body") or "").get("grant_type", ["?"])[0]


def describe(requests, since):
    """One line a request: when (seconds after `since`), what, its answer and the token it bore."""
    lines = []
    for request in requests:
        what = f"{request['method']} {request['path']}"
        if request["path"] == TOKEN_PATH:
            what += f" ({grant(request)})"
        token = bearer(request)
        if token:
            what += f", token {token}"
        lines.append(f"   {(request['time'] - since) / 1000:7.1f} s  {request.get('status', '?')}  {what}")
    return lines


def walk(session):
    screens = Screens(session)
    text = screens.text
    print(f"-- the local service with {TOKEN_SECONDS} s access tokens, the class video served", flush=True)
    service = session.start_service(media=True, arguments=[
        "--fixtures", cut_classes(session.source, session.work, CLASS_SECONDS),
        "--video-seconds", str(CLASS_SECONDS), "--access-token-lifetime", str(TOKEN_SECONDS)])
    program = session.launch("long-ride")
    screens.sign_in(program, "long-ride")
    window = screens.main_bar(program)
    signed_in = [r for r in service.requests() if r["path"] == TOKEN_PATH and grant(r) == "password"]
    if not signed_in:
        raise WalkFailure("no password sign-in at the token endpoint")
    since = signed_in[-1]["time"]

    print("-- the trainer and the strap connected", flush=True)
    connect_ride_devices(session, screens, program, window)

    print(f"-- a class of {CLASS_SECONDS} s started", flush=True)
    tree.press(screens.sidebar_row(program, "listofclass"))
    cells = held(lambda: screens.class_cells(window), "the catalogue", hold=2.0)
    tree.press(cells[0])
    start_class = text(*START)

    def start_button():
        node = tree.find(window, tree.BUTTON, start_class)
        return node if node is not None and tree.has_state(node, pyatspi.STATE_ENABLED) else None

    start = held(start_button, "the class detail", hold=2.0)
    started = time.time() * 1000
    tree.press(start)

    print("-- the class ridden to its end, past the token's life", flush=True)
    # The ride shows once its menu's toggle does (after the loading screen and the countdown).
    tree.wait_for(window, tree.BUTTON, text("workout", "workout_menu_open"), seconds=300)
    session.pictures.take("ride")
    ride_end(session, screens, program, window, service, CLASS_SECONDS + 300)
    program.quit()

    requests = service.requests()
    print("-- what the local service saw, from the sign-in on", flush=True)
    print("\n".join(describe([r for r in requests if r["time"] >= since and
                              (r["path"] == TOKEN_PATH or bearer(r))], since)), flush=True)
    uploads = [r for r in requests if r["method"] == "POST" and UPLOAD.fullmatch(r["path"])]
    if len(uploads) != 1:
        raise WalkFailure(f"{len(uploads)} uploads of the ride, not one")
    upload = uploads[0]
    if upload["time"] - since <= TOKEN_SECONDS * 1000:
        raise WalkFailure("the ride ended within the sign-in token's life: it proves nothing")
    if upload.get("status") not in (None, 201):
        raise WalkFailure(f"the upload was answered {upload.get('status')}")
    token = bearer(upload)
    if token is None:
        raise WalkFailure("the upload went without a token")
    first = next((bearer(r) for r in requests if r["time"] >= since and bearer(r)), None)
    if token == first:
        raise WalkFailure("the upload went with the sign-in's token, long expired")
    refreshes = [r for r in requests if r["path"] == TOKEN_PATH and grant(r) == "refresh_token"
                 and started <= r["time"] <= upload["time"]]
    if not refreshes:
        raise WalkFailure("no refresh at the token endpoint between the ride's start and its upload")
    refused = [r for r in requests if r["time"] >= since and bearer(r) and r.get("status") == 401]
    if refused:
        raise WalkFailure(f"{len(refused)} request(s) of the rider answered 401: {refused[0]['path']}")
    print(f"walk long-ride: the ride went up {(upload['time'] - since) / 1000:.0f} s after the sign-in with a renewed "
          f"token; {len(refreshes)} refresh(es) during the ride", flush=True)
