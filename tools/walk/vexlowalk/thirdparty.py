"""The third-party network's side of a link: its consent page in the program's browser window,
authorized as a rider does, and the links the local service holds for the fixture rider."""

import json
import urllib.parse
import urllib.request

import pyatspi

from . import tree
from .screens import RIDER, RIDER_PASSWORD
from .wait import WalkFailure, held, until

RIDER_UUID = "4D88BCEC-8EC9-5460-B148-4797504B0703"
CONSENT_PATH = "/oauth/mobile/authorize"


def authorize(page):
    """The page's Authorize button pressed; where the browser's accessible button offers no press
    action, it is reached as a keyboard user reaches it: focused, then Return."""
    button = held(lambda: tree.find(page, tree.BUTTON, "Authorize"), "the consent page at rest")
    try:
        tree.press(button)
    except WalkFailure as refused:
        print(f"   ({refused}: the button by the keyboard)", flush=True)
        for _ in range(6):
            if tree.has_state(button, pyatspi.STATE_FOCUSED):
                break
            tree.press_key("Tab")
            try:
                until(lambda: tree.has_state(button, pyatspi.STATE_FOCUSED), "the Authorize button focused", 3)
            except WalkFailure:
                continue
        if not tree.has_state(button, pyatspi.STATE_FOCUSED):
            raise WalkFailure("the consent page's Authorize button never took the focus")
        tree.press_key("Return")


def browser_window(program):
    """The program's browser window on the network's consent page, while it is open."""
    for node in tree.find_all(program.app, tree.WINDOW):
        if tree.name_of(node) == "Connect your network account":
            return node
    return None


def links(service):
    """The networks the local service holds for the fixture rider."""
    request = urllib.request.Request(f"http://127.0.0.1:{service.port}/users/{RIDER_UUID}/thirdparties",
                                     headers={"Authorization": f"Bearer {access_token(service)}"})
    with urllib.request.urlopen(request, timeout=30) as answer:
        return json.loads(answer.read())


def access_token(service):
    """A token of the fixture rider's own, asked for as the program asks (its password)."""
    form = urllib.parse.urlencode({"grant_type": "password", "client_id": "vexlo-fitness", "username": RIDER,
                                   "password": RIDER_PASSWORD}).encode()
    request = urllib.request.Request(
        f"http://127.0.0.1:{service.port}/auth/realms/vexlo/protocol/openid-connect/token", data=form)
    with urllib.request.urlopen(request, timeout=30) as answer:
        return json.loads(answer.read())["access_token"]


def consent_state(service):
    """The state the consent page's request carried (failing without a random one), or None
    before that request."""
    for request in service.requests():
        if request["method"] == "GET" and request["path"] == CONSENT_PATH:
            query = {item["name"]: item["value"] for item in request["query"]}
            if len(query.get("state", "")) < 16:
                raise WalkFailure(f"the consent request carries no random state: {query}")
            return query["state"]
    return None


def link_and_unlink(session, program, window, service, pictures_at=""):
    """On the connections screen: Strava linked on the network's consent page in the program's
    browser window (its request carrying a random state), the service holding the link, then
    unlinked. Pictured as `<pictures_at>consent`, `after` and `unlinked`."""
    text = session.text
    connect = text("connections", "strava_connect_button_text")
    disconnect = text("connections", "strava_disconnect_button_text")
    print("-- linking: the network's consent page in the browser window, with a random state", flush=True)
    service.forget_requests()
    tree.press(tree.wait_for(window, tree.BUTTON, connect, enabled=True))
    page = until(lambda: browser_window(program), "the consent page's window")
    until(lambda: consent_state(service), "the consent page's request with its state")
    held(lambda: tree.find(page, None, "Authorize"), "the consent page at rest")
    session.pictures.take(f"{pictures_at}consent")
    authorize(page)
    tree.wait_for(window, tree.BUTTON, disconnect, enabled=True)
    held(lambda: tree.find(window, None, text("connections", "strava_description_connected")),
         "the connections screen, linked")
    if "STRAVA" not in links(service):
        raise WalkFailure(f"the service holds no Strava link: {links(service)}")
    session.pictures.take(f"{pictures_at}after")

    print("-- unlinking", flush=True)
    tree.press(tree.wait_for(window, tree.BUTTON, disconnect, enabled=True))
    tree.wait_for(window, tree.BUTTON, connect, enabled=True)
    held(lambda: tree.find(window, None, text("connections", "strava_description_disconnected")),
         "the connections screen, unlinked again")
    if "STRAVA" in links(service):
        raise WalkFailure("the service still holds the Strava link")
    session.pictures.take(f"{pictures_at}unlinked")
