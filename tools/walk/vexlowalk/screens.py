"""Steps every walk shares: the sign-in as the local service's fixture rider, the main bar, the
check that every control on a screen has a name, and the program's end."""

import pyatspi

from . import tree
from .wait import WalkFailure, held, until

# The local service's fixture rider.
RIDER = "rider@vexlo.test"
RIDER_PASSWORD = "rider-password"

# What a person presses or types into.
CONTROLS = (tree.BUTTON, tree.TEXT_FIELD, tree.PASSWORD, tree.LIST_ITEM, tree.MENU_ITEM,
            pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_LINK)


def _is_control(node):
    """A combo box's display field is the combo box's part, named by it: no control of its own."""
    if tree.role_of(node) == tree.TEXT_FIELD and tree.role_of(tree.parent_of(node)) == pyatspi.ROLE_COMBO_BOX:
        return False
    return tree.role_of(node) in CONTROLS


# Each sidebar row's title: its string table and key.
SIDEBAR_TITLES = {
    "dashboard": ("components", "TABBAR.TITLE.DASHBOARD"),
    "listofclass": ("components", "TABBAR.TITLE.CLASSES"),
    "history": ("components", "TABBAR.TITLE.HISTORY"),
    "devices": ("components", "TABBAR.TITLE.LISTDEVICE"),
    "profile": ("profile", "profile_top_title_label_text"),
    "connections": ("connections", "configuration_connections"),
    "configuration": ("components", "TABBAR.TITLE.CONFIGURATION"),
}


def sidebar_title(text, row):
    """The title a rider reads on the sidebar row named `row` ("history", "devices", ...)."""
    return text(*SIDEBAR_TITLES[row])


class Screens:
    def __init__(self, session):
        self.session = session
        self.text = session.text

    def sidebar_row(self, program, key):
        return tree.wait_for(program.window(), tree.LIST_ITEM, sidebar_title(self.text, key))

    def main_bar_shown(self, program):
        return tree.find(program.window(), tree.LIST_ITEM, sidebar_title(self.text, "listofclass")) is not None

    def class_cells(self, window):
        """The class cells the catalogue's grid shows, in its order (none while it shows none)."""
        grid = tree.find(window, tree.LIST, self.text("app", "list_of_classes_title_section"))
        return tree.find_all(grid, tree.BUTTON) if grid is not None else []

    def resting_class_cell(self, window):
        """The grid's first class cell once the catalogue is at rest: the same cell for a moment
        on end (while the first page is stored the grid may make its cells anew, and a cell taken
        then is gone by the time it is pressed)."""
        seen = [None]

        def kept_first():
            cells = self.class_cells(window)
            first = cells[0] if cells else None
            kept = first if tree.same(first, seen[0]) else None
            seen[0] = first
            return kept

        return held(kept_first, "the catalogue's first class at rest", hold=1.0)

    def main_bar(self, program):
        """Waits for the main bar (its first sidebar row shown) and returns the window."""
        self.sidebar_row(program, "listofclass")
        return program.window()

    def sign_in(self, program, pictures_at, check_tab_order=False, rider=RIDER, password=RIDER_PASSWORD):
        """From the start screens: the form opened, a fixture rider (by default the one with a
        complete profile) typed in, signed in; the sign-in screen is pictured as
        `<pictures_at>/signIn`."""
        window = program.window()
        log_in = self.text("auth", "main_login_button_text")
        entry = tree.wait_for(window, tree.BUTTON, log_in)
        held(lambda: tree.find(window, tree.BUTTON, log_in), "sign-in screen at rest")
        self.session.pictures.take(f"{pictures_at}/signIn")
        if check_tab_order:
            self.expect_tab_order(program, "the sign-in screen", [log_in, self.text("auth", "main_register_button_text")])
        tree.press(entry)
        user = tree.wait_for(window, tree.TEXT_FIELD, self.text("auth", "login_username_field_text"))
        tree.type_text(user, rider)
        until(lambda: tree.text_of(user) == rider, "the user name in its field", 30)
        group = tree.wait_for(window, None, self.text("auth", "login_password_field_text"))
        field = tree.wait_for(group, tree.PASSWORD)
        tree.type_text(field, password)
        tree.press(tree.wait_for(window, tree.BUTTON, self.text("auth", "login_login_button_text"), enabled=True))

    def expect_tab_order(self, program, where, expected):
        """Tab, pressed again and again, reaches the controls named `expected` one after another;
        the walk stops once it has read them. Each press waits for the focus to reach another
        node than the one it was on (two controls may share a name, or none)."""
        window = program.window()
        reached = []
        previous = tree.focused(window)
        for _ in range(len(expected) * 3 + 4):
            tree.press_key("Tab")

            def moved():
                node = tree.focused(window)
                return node if node is not None and not tree.same(node, previous) else None

            try:
                node = until(moved, "the focus moving on Tab", 10)
            except WalkFailure:
                # It stays where it is (one control, or one that keeps Tab for items of its own).
                node = tree.focused(window)
            previous = node
            reached.append(tree.name_of(node) if node is not None else None)
            if reached[-len(expected):] == expected:
                return
        raise WalkFailure(f"at {where} Tab does not reach {expected} in order (it reaches {reached})")

    def expect_named(self, program, where):
        """Every control shown has an accessible name, on the screen at rest: looks find none
        unnamed for a moment on end. One look taken while a view is made or replaced can meet a
        control whose name is not bound yet or one already leaving the tree (it reads as "? ''");
        a control that stays unnamed fails the walk."""
        unnamed = []

        def all_named():
            unnamed[:] = [tree.describe(node) for node in tree.find_all(program.window())
                          if _is_control(node) and tree.has_state(node, pyatspi.STATE_ENABLED)
                          and not tree.name_of(node)]
            return not unnamed

        try:
            held(all_named, f"every control named at {where}")
        except WalkFailure:
            raise WalkFailure(f"controls without an accessible name at {where}: {unnamed}") from None


# Pressable whatever else they offer: the roles of controls a person presses, toggles or sets.
PRESSABLE_ROLES = CONTROLS + (pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_COMBO_BOX,
                              pyatspi.ROLE_PUSH_BUTTON_MENU, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_SPIN_BUTTON,
                              pyatspi.ROLE_SLIDER)


def _is_pressable(node):
    """A control by its role, or any node that offers a press or toggle action."""
    if not _is_control(node) and tree.role_of(node) == tree.TEXT_FIELD:
        return False
    if tree.role_of(node) in PRESSABLE_ROLES:
        return True
    return bool({"press", "toggle"} & set(tree.action_names(node)))


def look_over(root):
    """One look through what is shown under `root`: the names and descriptions a screen reader
    reads there (a set), and the enabled pressable nodes among them that have no name
    (described)."""
    read = set()
    unnamed = []

    def visit(node):
        name = tree.name_of(node)
        read.add(name)
        read.add(tree.description_of(node))
        # Qt drops a masked input's own name: its field is named by the group around it.
        named = name or (tree.role_of(node) == tree.PASSWORD and tree.name_of(tree.parent_of(node)))
        if not named and tree.has_state(node, pyatspi.STATE_ENABLED) and _is_pressable(node):
            unnamed.append(tree.describe(node))
        return False

    tree.walk(root, visit)
    read.discard("")
    return read, unnamed
