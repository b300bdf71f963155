"""The devices screen from the main bar: the scan finds the trainer and the strap, each is
connected from its row, then the trainer's link drops (and it does not answer for a while) and
comes back."""

from . import tree
from .bluez import MockBluez
from .screens import Screens
from .wait import held, until

TRAINER = "Trainer FTMS"
STRAP = "HR"


def walk(session):
    screens = Screens(session)
    connected = screens.text("devices", "DEVICE.LIST.ROW.CONNECTED")
    radio = MockBluez(session.source, session.work)
    session.on_close(radio.stop)
    trainer = radio.add("C0:FF:EE:00:18:26", TRAINER, "fitness-machine")
    radio.add("C0:FF:EE:00:18:0D", STRAP, "heart-rate")

    print("-- a sign-in as the fixture rider, then the devices screen", flush=True)
    session.start_service()
    program = session.launch("devices", environment=radio.environment())
    screens.sign_in(program, "devices")
    window = screens.main_bar(program)
    tree.press(screens.sidebar_row(program, "devices"))

    def rows():
        found = [tree.find(window, tree.BUTTON, name) for name in (TRAINER, STRAP)]
        return found if all(found) else None

    held(rows, "the trainer's and the strap's rows")
    session.pictures.take("devicesScanning")
    def linked(name):
        row = tree.find(window, tree.BUTTON, name)
        return row is not None and tree.description_of(row) == connected

    # Pressed through their press action, one after the other as a rider taps them: a connected
    # device's row moves to the rider's own devices, so the next row is found afresh.
    for name in (TRAINER, STRAP):
        tree.press(tree.wait_for(window, tree.BUTTON, name))
        until(lambda: linked(name), f"{name} connected")
    held(lambda: linked(TRAINER) and linked(STRAP), "both devices connected")
    session.pictures.take("devicesConnected")

    # The trainer drops out and does not answer for now: the program keeps trying.
    radio.set_connect_behaviour(trainer, "ignore")
    radio.drop_link(trainer)
    held(lambda: not linked(TRAINER) and linked(STRAP), "the trainer's link dropped")
    session.pictures.take("devicesDropped")
    radio.set_connect_behaviour(trainer, "accept")
    held(lambda: linked(TRAINER) and linked(STRAP), "the trainer back")
    session.pictures.take("devicesReconnected")
    until(lambda: tree.find(window, tree.BUTTON, TRAINER), "the trainer's row")
    program.quit()
