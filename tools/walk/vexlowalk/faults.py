"""The faults a ride meets, each in the real program, in four runs on one home:
1. the local service down at the start: the no-connection screen, then the sign-in screen once
   the service is back, in the same run; signed in, the trainer (a fitness machine on the mock
   BlueZ, sending its figures) and the strap connected; a short class ridden while the trainer's
   link drops and comes back, the service refusing the ride's upload: the ride is saved whole (a
   sample every second, no gap) and stays local, its detail offers the upload, which then goes
   through;
2. a class ridden and the program killed (SIGKILL) mid-ride: the store holds the ride up to at
   most the last 10 s, with its length and its intensity factor;
3. the keyring's collection locked: the start asks through the keyring's own prompt; refused,
   the program shows the sign-in screen, and the keyring's items and the killed ride are kept;
4. the keyring still locked, its prompt answered: the stored session opens the main bar, the
   killed ride is in the history, and opening it uploads it, once."""

import glob
import os
import sqlite3
import threading

import dbus

from . import ride, tree
from .bluez import MockBluez
from .keyring import PASSWORD, Keyring
from .screens import Screens, sidebar_title
from .steps import ride_end_refused, summary_close
from .wait import WalkFailure, held, until

TRAINER = "Trainer FTMS"
STRAP = "HR"
# The fitness machine's indoor bike data: speed (25 km/h), cadence (90 rpm) and power (200 W).
INDOOR_BIKE_DATA = "00002ad2-0000-1000-8000-00805f9b34fb"
FIGURES = [0x44, 0x00, 0xC4, 0x09, 0xB4, 0x00, 0xC8, 0x00]
WATTS = 200
# The killed ride is stopped once a save has stored more samples than this: from there on it has
# an intensity factor of its own (30 samples or fewer have none).
KILL_AFTER_SAMPLES = 30
# The recorder saves every 10 s; the second being recorded at the kill may be lost as well.
MOST_SECONDS_LOST = 11


class TrainerFigures:
    """The trainer sends its figures twice a second while linked, as a ridden trainer does."""

    def __init__(self, radio, device):
        self._bus = dbus.bus.BusConnection(radio.address)
        self._control = dbus.Interface(self._bus.get_object("org.bluez", "/"), "org.bluez.Mock")
        self._device = dbus.ObjectPath(device)
        self._value = dbus.Array(FIGURES, signature="y")
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while not self._stop.wait(0.5):
            try:
                self._control.Notify(self._device, INDOOR_BIKE_DATA, self._value)
            except Exception:  # noqa: BLE001 (no link, no characteristic: nothing is sent)
                pass

    def stop(self):
        self._stop.set()
        self._thread.join(10)


def open_store():
    """The store of the session's rider, opened read-only: the walk reads, the program writes."""
    stores = glob.glob(os.path.join(os.environ["XDG_DATA_HOME"], "**", "vexlo3.sqlite"), recursive=True)
    if not stores:
        raise WalkFailure("no store file in the rider's data folder")
    return sqlite3.connect(f"file:{stores[0]}?mode=ro", uri=True)


def newest_ride():
    """The newest stored ride: its address (None until uploaded), its length in ms and its
    samples as (time in ms, power), in time order."""
    with open_store() as store:
        row = store.execute('SELECT id, activityUrl, activityDuration FROM "Activity" '
                            'ORDER BY startTime1970 DESC LIMIT 1').fetchone()
        if row is None:
            raise WalkFailure("no ride in the store")
        samples = store.execute('SELECT timeMiliseconds, power FROM "Sample" WHERE activity = ? '
                                'ORDER BY timeMiliseconds', (row[0],)).fetchall()
    return row[1] or None, row[2], samples


def newest_ride_intensity_factor():
    """The intensity factor the store holds for the newest ride."""
    with open_store() as store:
        row = store.execute('SELECT intensityFactor FROM "Activity" ORDER BY startTime1970 DESC LIMIT 1').fetchone()
    return row[0] if row else None


def _riding_and_stored(left):
    """The ride shows its time left, and a save has stored the ride (not yet uploaded, unlike the
    earlier ride) with more than KILL_AFTER_SAMPLES samples."""
    address, _, samples = newest_ride()
    return address is None and len(samples) > KILL_AFTER_SAMPLES and ride.seconds_of(tree.current_name_of(left)) > 0


def expect_whole(samples, what):
    """A sample for every second from the first on, without a gap; returns the last time (ms)."""
    times = [time for time, _ in samples]
    if not times or times[0] > 2000:
        raise WalkFailure(f"{what}: the samples do not start at the first second ({times[:3]})")
    gaps = [(before, after) for before, after in zip(times, times[1:]) if after - before != 1000]
    if gaps:
        raise WalkFailure(f"{what}: the samples are not one a second: {gaps[:5]}")
    return times[-1]


def upload_count(service):
    return ride.uploads(service)


def walk(session):
    screens = Screens(session)
    text = screens.text
    radio = MockBluez(session.source, session.work)
    session.on_close(radio.stop)
    trainer = radio.add("C0:FF:EE:00:18:26", TRAINER, "fitness-machine")
    radio.add("C0:FF:EE:00:18:0D", STRAP, "heart-rate")
    figures = TrainerFigures(radio, trainer)
    session.on_close(figures.stop)
    devices = radio.environment()
    fixtures = ride.cut_classes(session.source, session.work)
    window = _service_down_then_back(session, screens, devices, fixtures)
    program = session.programs[-1]
    service = session.service

    print("-- the trainer and the strap connected from their rows", flush=True)
    connected = text("devices", "DEVICE.LIST.ROW.CONNECTED")

    def linked(name):
        row = tree.find(window, tree.BUTTON, name)
        return row is not None and tree.description_of(row) == connected

    tree.press(screens.sidebar_row(program, "devices"))
    for name in (TRAINER, STRAP):
        tree.press(tree.wait_for(window, tree.BUTTON, name))
        until(lambda: linked(name), f"{name} connected")
    held(lambda: linked(TRAINER) and linked(STRAP), "the trainer and the strap connected")
    session.pictures.take("03-devices-connected")

    print("-- a class ridden; the trainer's link drops and comes back", flush=True)
    ride.start_first_class(screens, program)
    session.pictures.take("04-ride")
    lost = text("workout", "PLAYER.LOST.CONNECTION")
    back = text("workout", "PLAYER.RECOVERED.CONNECTION")
    # It does not answer at first: the program keeps trying while the ride goes on.
    radio.set_connect_behaviour(trainer, "ignore")
    radio.drop_link(trainer)
    until(lambda: tree.find(window, None, lost), "the lost connection told over the ride", 30)
    session.pictures.take("05-trainer-dropped")
    radio.set_connect_behaviour(trainer, "accept")
    until(lambda: tree.find(window, None, back), "the trainer back, told over the ride", 60)
    session.pictures.take("06-trainer-back")

    print("-- the ride's end; the service refuses its upload", flush=True)
    # Every upload is refused until the saved ride's detail offers the upload again.
    service.add_fault(path="/users/*", method="POST", status=500, times=1000)
    refused = ride_end_refused(session, screens, program, window, service, ride.RIDE_SECONDS)
    upload = text("history", "activity_upload_button")
    address, length, samples = newest_ride()
    if address is not None:
        raise WalkFailure(f"the refused ride has an address: {address}")
    session.pictures.take("07-upload-refused")

    # The ride is whole: a sample every second from the first to its end, across the drop, and
    # the trainer's figures in it again after the drop.
    last = expect_whole(samples, "the ride with the drop")
    if length < last:
        raise WalkFailure(f"the ride lasts {length} ms, less than its samples ({last} ms)")
    if not any(power == WATTS for _, power in samples[-5:]):
        raise WalkFailure(f"the trainer's figures are not in the ride's last samples: {samples[-5:]}")
    dropped = sum(1 for _, power in samples if power != WATTS)

    print("-- the upload again, from the detail", flush=True)
    service.clear_faults()
    tree.press(tree.find(window, tree.BUTTON, upload))
    held(lambda: not tree.find(window, tree.BUTTON, upload) and upload_count(service) == refused + 1,
         "the upload gone through", hold=1.5)
    address, _, _ = newest_ride()
    if address is None:
        raise WalkFailure("the uploaded ride has no address in the store")
    session.pictures.take("08-uploaded")
    print(f"   {len(samples)} samples to {last} ms, {dropped} without the trainer's figures; "
          f"{refused} refused upload(s), then 1 accepted", flush=True)
    program.quit()

    print("-- a class ridden and the program killed mid-ride", flush=True)
    program = session.launch("killed", environment=devices)
    window = screens.main_bar(program)
    ride.start_first_class(screens, program)
    left = tree.wait_for(window, None, contains=text("workout", "workout_hud_remaining_accessible").split("%")[0])
    until(lambda: _riding_and_stored(left), f"the ride saved with more than {KILL_AFTER_SAMPLES} samples",
          ride.RIDE_SECONDS, every=0.25)
    session.pictures.take("09-before-kill")
    ridden = ride.CLASS_SECONDS - ride.seconds_of(tree.current_name_of(left))
    program.kill()
    address, length, samples = newest_ride()
    last = expect_whole(samples, "the killed ride")
    if address is not None or ridden * 1000 - last > MOST_SECONDS_LOST * 1000 or length != last:
        raise WalkFailure(f"killed at {ridden} s: the store holds {last} ms of samples, a length of {length} ms "
                          f"and the address {address}")
    # The saves keep the ride's training figures too: its detail shows an intensity factor and a
    # training stress from them, uploaded or not.
    factor = newest_ride_intensity_factor()
    if not factor or factor <= 0:
        raise WalkFailure(f"the killed ride's {len(samples)} stored samples have no intensity factor ({factor})")
    print(f"   killed at {ridden} s ridden; the store holds the ride to {last} ms, intensity factor {factor:.2f}",
          flush=True)

    print("-- the keyring locked: the start asks, the rider refuses", flush=True)
    keyring = Keyring()
    items = keyring.items()
    keyring.lock()
    program = session.launch("locked", environment=devices)
    prompt = keyring.prompt()
    # Pictured before the program's window maps: with no window manager, it maps over the prompt.
    session.pictures.take("10-keyring-asks")
    # The program's window answers while the prompt is up: its UI thread does not wait on it.
    held(lambda: tree.find(program.window(), (tree.BUTTON, tree.MENU_BUTTON), text("shell", "menu_file")),
         "the program's window behind the prompt")
    session.pictures.take("10-program-behind-the-prompt")
    prompt.refuse()
    log_in = text("auth", "main_login_button_text")
    held(lambda: tree.find(program.window(), tree.BUTTON, log_in), "the sign-in screen after the refusal")
    session.pictures.take("11-keyring-refused")
    if keyring.items() != items or not keyring.locked():
        raise WalkFailure(f"the keyring holds {keyring.items()} of the program's {items} items after the refusal")
    if newest_ride()[0] is not None:
        raise WalkFailure("the killed ride is gone from the store after the refusal")
    program.quit()

    print("-- the keyring still locked: the start asks, the rider unlocks; the killed ride uploaded", flush=True)
    program = session.launch("unlocked", environment=devices)
    prompt = keyring.prompt()
    prompt.answer(PASSWORD)

    def main_bar_without_sign_in():
        if tree.find(program.window(), tree.BUTTON, log_in):
            raise WalkFailure("the unlocked keyring's session was not used: the sign-in screen shows")
        return screens.main_bar_shown(program)

    held(main_bar_without_sign_in, "the main bar on the stored session")
    session.pictures.take("12-keyring-unlocked")
    window = program.window()
    tree.press(tree.wait_for(window, tree.LIST_ITEM, sidebar_title(text, "history")))
    cells = held(lambda: tree.find_all(window, tree.BUTTON, contains=" points"), "the history", hold=1.5)
    session.pictures.take("13-history")
    # Newest first: the killed ride, uploaded once its detail shows (the service's records keep
    # only the latest requests, so the store's address of the upload is what is read).
    # Opening the row and the detail appearing both ask for the upload: the service gets it once.
    service.forget_requests()
    tree.press(cells[0])
    held(lambda: not tree.find(window, tree.BUTTON, upload) and summary_close(window)
         and newest_ride()[0] is not None, "the killed ride's detail, uploaded", hold=1.5)
    held(lambda: upload_count(service) == 1, "one upload of the killed ride", hold=2.0)
    # The killed ride's class is read back from the store for its upload, pictures and all.
    ride.expect_class_pictures(ride.uploaded_documents(service)[-1:])
    session.pictures.take("14-killed-ride-uploaded")
    program.quit()


def _service_down_then_back(session, screens, environment, fixtures):
    """The program started while the service is down: the no-connection screen; the service
    started: the sign-in screen in the same run, and a sign-in. Returns the main bar's window."""
    print("-- the service down at the start: the no-connection screen, then back", flush=True)
    text = screens.text
    program = session.launch("service-down", environment=environment)
    window = program.window()
    title = text("shell", "internet_not_connected_title")
    held(lambda: tree.find(window, tree.LABEL, title), "the no-connection screen")
    session.pictures.take("01-no-connection")
    session.start_service(media=True, arguments=["--fixtures", fixtures, "--video-seconds", str(ride.CLASS_SECONDS)])
    until(lambda: not tree.find(window, tree.LABEL, title), "the no-connection screen gone once the service is back")
    screens.sign_in(program, "02-service-back")
    return screens.main_bar(program)
