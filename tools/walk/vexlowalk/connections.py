"""The connections screen in the program: reached from its sidebar row, Strava linked through the
network's consent page in the program's browser window (its request carries a random state),
then unlinked; the local service holds the link between the two. A refused link shows the
service's own message, and the button links on the next try."""

import json

from . import tree
from .screens import Screens
from .thirdparty import authorize, browser_window, link_and_unlink
from .wait import held, until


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

    link_and_unlink(session, program, window, service, "connections/")

    print("-- a link the service refuses: its message, then a link on the next try", flush=True)
    service.add_fault(path="/users/*", method="POST", status=503, times=1,
                      body=json.dumps({"status": 503, "message": "Strava is resting", "description": "walk"}))
    tree.press(tree.wait_for(window, tree.BUTTON, connect, enabled=True))
    page = until(lambda: browser_window(program), "the consent page's window again")
    authorize(page)
    tree.wait_for(window, None, "Strava is resting")
    tree.wait_for(window, None, text("connections", "strava_link_failed_title"))
    session.pictures.take("connections/refused")
    tree.press(tree.wait_for(window, tree.BUTTON, text("app", "Ok")))
    tree.press(tree.wait_for(window, tree.BUTTON, connect, enabled=True))
    page = until(lambda: browser_window(program), "the consent page's window, once more")
    authorize(page)
    tree.wait_for(window, tree.BUTTON, disconnect, enabled=True)
    tree.press(tree.wait_for(window, tree.BUTTON, disconnect, enabled=True))
    tree.wait_for(window, tree.BUTTON, connect, enabled=True)
    program.quit()
