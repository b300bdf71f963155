"""The connections screen in the program: reached from its sidebar row, Strava linked through the
network's consent page in the program's browser window (its request carries a random state),
then unlinked; the local service holds the link between the two. A refused link shows the
service's own message, and the button links on the next try."""

import json

import pyatspi
import urllib.parse
import urllib.request

from . import tree
from .screens import RIDER, RIDER_PASSWORD, Screens
from .wait import WalkFailure, held, until

CONSENT_PATH = "/oauth/mobile/authorize"
RIDER_UUID = "4D88BCEC-8EC9-5460-B148-4797504B0703"


def walk(session):
    screens = Screens(session)
    text = screens.text
    service = session.start_service()
    connect = text("connections", "strava_connect_button_text")
    disconnect = text("connections", "strava_disconnect_button_text")

    print("-- signed in, the connections row", flush=True)
    program = session.launch("connections")
    screens.sign_in(program, "connections")
    window = screens.main_bar(program)
    tree.press(screens.sidebar_row(program, "connections"))
    tree.wait_for(window, tree.HEADING, text("connections", "configuration_connections"))
    tree.wait_for(window, tree.BUTTON, connect, enabled=True)
    held(lambda: tree.find(window, None, text("connections", "strava_description_disconnected")),
         "the connections screen, not linked")
    screens.expect_named(program, "the connections screen")
    session.pictures.take("connections/before")

    print("-- linking: the network's consent page in the browser window, with a random state", flush=True)
    service.forget_requests()
    tree.press(tree.wait_for(window, tree.BUTTON, connect, enabled=True))
    page = until(lambda: _browser_window(program), "the consent page's window")
    until(lambda: _consent_state(service), "the consent page's request with its state")
    held(lambda: tree.find(page, None, "Authorize"), "the consent page at rest")
    session.pictures.take("connections/consent")
    _authorize(page)
    tree.wait_for(window, tree.BUTTON, disconnect, enabled=True)
    held(lambda: tree.find(window, None, text("connections", "strava_description_connected")),
         "the connections screen, linked")
    if "STRAVA" not in _links(service):
        raise WalkFailure(f"the service holds no Strava link: {_links(service)}")
    session.pictures.take("connections/after")

    print("-- unlinking", flush=True)
    tree.press(tree.wait_for(window, tree.BUTTON, disconnect, enabled=True))
    tree.wait_for(window, tree.BUTTON, connect, enabled=True)
    held(lambda: tree.find(window, None, text("connections", "strava_description_disconnected")),
         "the connections screen, unlinked again")
    if "STRAVA" in _links(service):
        raise WalkFailure("the service still holds the Strava link")
    session.pictures.take("connections/unlinked")

    print("-- a link the service refuses: its message, then a link on the next try", flush=True)
    service.add_fault(path="/users/*", method="POST", status=503, times=1,
                      body=json.dumps({"status": 503, "message": "Strava is resting", "description": "walk"}))
    tree.press(tree.wait_for(window, tree.BUTTON, connect, enabled=True))
    page = until(lambda: _browser_window(program), "the consent page's window again")
    _authorize(page)
    tree.wait_for(window, None, "Strava is resting")
    session.pictures.take("connections/refused")
    tree.press(tree.wait_for(window, tree.BUTTON, text("app", "Ok")))
    tree.press(tree.wait_for(window, tree.BUTTON, connect, enabled=True))
    page = until(lambda: _browser_window(program), "the consent page's window, once more")
    _authorize(page)
    tree.wait_for(window, tree.BUTTON, disconnect, enabled=True)
    tree.press(tree.wait_for(window, tree.BUTTON, disconnect, enabled=True))
    tree.wait_for(window, tree.BUTTON, connect, enabled=True)
    program.quit()


def _authorize(page):
    """The page's Authorize button pressed; where the page's button offers no press action, its
    link reached as a keyboard user reaches it: focused, then Return."""
    button = held(lambda: tree.find(page, tree.BUTTON, "Authorize"), "the consent page at rest")
    try:
        tree.press(button)
    except WalkFailure as refused:
        print(f"   ({refused}: the link by the keyboard)", flush=True)
        link = tree.find(page, tree.LINK, "Authorize")
        for _ in range(6):
            if tree.has_state(link, pyatspi.STATE_FOCUSED):
                break
            tree.press_key("Tab")
            try:
                until(lambda: tree.has_state(link, pyatspi.STATE_FOCUSED), "the Authorize link focused", 3)
            except WalkFailure:
                continue
        if not tree.has_state(link, pyatspi.STATE_FOCUSED):
            raise WalkFailure("the consent page's Authorize link never took the focus")
        tree.press_key("Return")


def _browser_window(program):
    for node in tree.find_all(program.app, tree.WINDOW):
        if tree.name_of(node) == "Connect your network account":
            return node
    return None


def _consent_state(service):
    for request in service.requests():
        if request["method"] == "GET" and request["path"] == CONSENT_PATH:
            query = {item["name"]: item["value"] for item in request["query"]}
            if len(query.get("state", "")) < 16:
                raise WalkFailure(f"the consent request carries no random state: {query}")
            return query["state"]
    return None


def _links(service):
    """The networks the local service holds for the fixture rider."""
    token = _token(service)
    request = urllib.request.Request(f"http://127.0.0.1:{service.port}/users/{RIDER_UUID}/thirdparties",
                                     headers={"Authorization": f"Bearer {token}"})
    with urllib.request.urlopen(request, timeout=30) as answer:
        return json.loads(answer.read())


def _token(service):
    form = urllib.parse.urlencode({"grant_type": "password", "client_id": "vexlo-fitness", "username": RIDER,
                                   "password": RIDER_PASSWORD}).encode()
    request = urllib.request.Request(
        f"http://127.0.0.1:{service.port}/auth/realms/vexlo/protocol/openid-connect/token", data=form)
    with urllib.request.urlopen(request, timeout=30) as answer:
        return json.loads(answer.read())["access_token"]
