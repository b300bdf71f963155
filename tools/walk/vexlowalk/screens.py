"""Steps every walk shares: the sign-in as the local service's fixture rider, the main bar, the
check that every control on a screen has a name, and the program's end."""

import pyatspi

from . import tree
from .strings import Strings
from .wait import WalkFailure, held, until

# The local service's fixture rider.
RIDER = "rider@vexlo.test"
RIDER_PASSWORD = "rider-password"

# What a person presses or types into.
CONTROLS = (tree.BUTTON, tree.TEXT_FIELD, tree.PASSWORD, tree.LIST_ITEM, tree.MENU_ITEM,
            pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_LINK)


class Screens:
    def __init__(self, session):
        self.session = session
        self.text = Strings(session.source)

    def sidebar_row(self, program, key):
        return tree.wait_for(program.window(), tree.LIST_ITEM, self.text("shell", f"sidebar_{key}"))

    def main_bar_shown(self, program):
        return tree.find(program.window(), tree.LIST_ITEM, self.text("shell", "sidebar_listofclass")) is not None

    def class_cells(self, window):
        """The class cells the catalogue's grid shows, in its order (none while it shows none)."""
        grid = tree.find(window, tree.LIST, self.text("app", "list_of_classes_title_section"))
        return tree.find_all(grid, tree.BUTTON) if grid is not None else []

    def main_bar(self, program):
        """Waits for the main bar (its first sidebar row shown) and returns the window."""
        self.sidebar_row(program, "listofclass")
        return program.window()

    def sign_in(self, program, pictures_at):
        """From the start screens: the form opened, the fixture rider typed in, signed in; the
        sign-in screen is pictured as `<pictures_at>/signIn`."""
        window = program.window()
        log_in = self.text("auth", "main_login_button_text")
        entry = tree.wait_for(window, tree.BUTTON, log_in)
        held(lambda: tree.find(window, tree.BUTTON, log_in), "sign-in screen at rest")
        self.session.pictures.take(f"{pictures_at}/signIn")
        tree.press(entry)
        user = tree.wait_for(window, tree.TEXT_FIELD, self.text("auth", "login_username_field_text"))
        tree.type_text(user, RIDER)
        until(lambda: tree.text_of(user) == RIDER, "the user name in its field", 30)
        group = tree.wait_for(window, None, self.text("auth", "login_password_field_text"))
        password = tree.wait_for(group, tree.PASSWORD)
        tree.type_text(password, RIDER_PASSWORD)
        tree.press(tree.wait_for(window, tree.BUTTON, self.text("auth", "login_login_button_text"), enabled=True))

    def expect_named(self, program, where):
        """Every control shown has an accessible name."""
        unnamed = [tree.describe(node) for node in tree.find_all(program.window())
                   if tree.role_of(node) in CONTROLS and tree.has_state(node, pyatspi.STATE_ENABLED)
                   and not tree.name_of(node)]
        if unnamed:
            raise WalkFailure(f"controls without an accessible name at {where}: {unnamed}")
