"""The session's Secret Service (the keyring session.sh starts unlocked): its default collection
locked from outside, as a screen locker locks it; the program's items counted without being
read; and the keyring's own unlock prompt (gcr-prompter, a GTK dialog the session bus starts on
the walk's screen) answered through its accessibility tree, as a rider answers it."""

import os

import dbus

from . import tree
from .wait import WalkFailure, until

SECRETS = "org.freedesktop.secrets"
SERVICE_PATH = "/org/freedesktop/secrets"
SERVICE = "org.freedesktop.Secret.Service"
COLLECTION = "org.freedesktop.Secret.Collection"
# The keyring's prompter, started by the session bus when the keyring asks for a password.
PROMPTER = "org.gnome.keyring.SystemPrompter"
# The schema the program stores its items under.
SCHEMA = "com.vexlo.Keychain"
# The password session.sh unlocks the keyring with.
PASSWORD = "vexlo-test-keyring"


class Keyring:
    def __init__(self):
        self.bus = dbus.SessionBus()
        self.service = dbus.Interface(self.bus.get_object(SECRETS, SERVICE_PATH), SERVICE)
        # The session bus was started before the walk's screen: the prompter it starts must draw
        # on that screen.
        bus = dbus.Interface(self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"),
                             "org.freedesktop.DBus")
        bus.UpdateActivationEnvironment({"DISPLAY": os.environ["DISPLAY"]})

    def _collection(self):
        return self.service.ReadAlias("default")

    def lock(self):
        """Locks the default collection (no prompt: locking needs no password)."""
        self.service.Lock([self._collection()])
        if not self.locked():
            raise WalkFailure("the keyring's collection did not lock")

    def locked(self):
        collection = self.bus.get_object(SECRETS, self._collection())
        return bool(collection.Get(COLLECTION, "Locked", dbus_interface=dbus.PROPERTIES_IFACE))

    def items(self):
        """How many items the program has in the keyring, locked or not (their secrets unread)."""
        unlocked, locked = self.service.SearchItems({"xdg:schema": SCHEMA})
        return len(unlocked) + len(locked)

    def _prompter_pid(self):
        try:
            return int(self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus").GetConnectionUnixProcessID(
                PROMPTER, dbus_interface="org.freedesktop.DBus"))
        except dbus.DBusException:
            return None

    def prompt(self, seconds=120):
        """The keyring's unlock prompt once it shows: a dialog with a password field. The prompter
        of an earlier prompt may still be on the bus while it quits, and a new one starts after it:
        the process is looked up again until its dialog shows."""

        def shown():
            pid = self._prompter_pid()
            if pid is None:
                return None
            try:
                app = tree.application(pid, 2)
            except WalkFailure:
                return None
            field = tree.find(app, tree.PASSWORD)
            return (app, field) if field is not None else None

        app, field = until(shown, "the keyring's prompt with its password field", seconds)
        return Prompt(app, field)


class Prompt:
    """The prompter's dialog. GTK names its buttons' action "click", not "press"."""

    def __init__(self, app, field):
        self.app = app
        self.field = field

    def button(self, name):
        return tree.wait_for(self.app, tree.BUTTON, name)

    def answer(self, password, unlock="Unlock"):
        """Types the password into the field and presses the unlock button."""
        editable = self.field.queryEditableText()
        if not editable.setTextContents(password):
            raise WalkFailure("the prompt's password field refused the password")
        until(lambda: tree.text_of(self.field) and len(tree.text_of(self.field)) == len(password),
              "the password in the prompt's field", 30)
        click(self.button(unlock))

    def refuse(self, cancel="Cancel"):
        click(self.button(cancel))

    def gone(self):
        return tree.find(self.app, tree.PASSWORD) is None


def click(node):
    """Presses a GTK button through its AT-SPI action (GTK calls it "click")."""
    action = node.queryAction()
    for index in range(action.nActions):
        if action.getName(index).lower() in ("click", "press", "activate"):
            if not action.doAction(index):
                raise WalkFailure(f"{tree.describe(node)} refused its action")
            return
    raise WalkFailure(f"{tree.describe(node)} has no click action")
