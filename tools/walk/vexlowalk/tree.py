"""The program's accessibility tree as an assistive client sees it over AT-SPI: controls found
by role and name, pressed through their press action, typed into with the keyboard, read."""

import time

import pyatspi
from gi.repository import Atspi

from .wait import WalkFailure, until

# A loaded machine may keep the program's main thread from answering within the library's default
# 0.8 s: a call waits up to a minute before it counts as lost.
Atspi.set_timeout(60000, 60000)

# Roles by the names the walks use.
BUTTON = pyatspi.ROLE_PUSH_BUTTON
MENU_BUTTON = pyatspi.ROLE_PUSH_BUTTON_MENU
TEXT_FIELD = pyatspi.ROLE_TEXT
PASSWORD = pyatspi.ROLE_PASSWORD_TEXT
LABEL = pyatspi.ROLE_LABEL
HEADING = pyatspi.ROLE_HEADING
LINK = pyatspi.ROLE_LINK
LIST = pyatspi.ROLE_LIST
LIST_ITEM = pyatspi.ROLE_LIST_ITEM
MENU_ITEM = pyatspi.ROLE_MENU_ITEM
WINDOW = pyatspi.ROLE_FRAME


def _safe(call, default=None):
    """An object may leave the tree between two calls: it then reads as gone."""
    try:
        return call()
    except Exception:  # noqa: BLE001 (D-Bus errors of an object that went away)
        return default


def application(pid, seconds=120):
    """The desktop's accessible application of the process `pid`, once it has registered."""

    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(_safe(lambda: desktop.childCount, 0)):
            app = _safe(lambda: desktop.getChildAtIndex(index))
            if app is not None and _safe(lambda: app.get_process_id()) == pid and _safe(lambda: app.childCount, 0):
                return app
        return None

    return until(find, f"accessible application of process {pid}", seconds)


def shown(node):
    """Visible: a hidden item and all it holds are left out. (A row scrolled out of its list's
    view is still visible, only not showing: it is still found, and pressed through its action.)"""
    states = _safe(lambda: node.getState())
    return states is not None and states.contains(pyatspi.STATE_VISIBLE)


def walk(root, visit, depth=0):
    """Visits what is shown under `root`, depth first; stops early when `visit` returns True."""
    if depth > 80:
        return False
    for index in range(_safe(lambda: root.childCount, 0)):
        child = _safe(lambda: root.getChildAtIndex(index))
        if child is None or not shown(child):
            continue
        if visit(child) or walk(child, visit, depth + 1):
            return True
    return False


def children(node):
    """The nodes right under `node`, hidden ones too (a hidden item keeps its place in the tree):
    a look at a node the walk holds costs one call a child, whatever lies deeper."""
    found = (_safe(lambda: node.getChildAtIndex(index)) for index in range(_safe(lambda: node.childCount, 0)))
    return [child for child in found if child is not None]


def name_of(node):
    return _safe(lambda: node.name, "") or ""


def current_name_of(node):
    """The name the program gives `node` now: the client keeps a node's name once read, and the
    program does not report every change of a name bound to a changing figure."""
    _safe(lambda: node.clear_cache())
    return name_of(node)


def parent_of(node):
    return _safe(lambda: node.parent)


def role_of(node):
    return _safe(lambda: node.getRole())


def _role_matches(node, role):
    """`role` is a role, a tuple of roles, or None for any."""
    if role is None:
        return True
    return role_of(node) in role if isinstance(role, tuple) else role_of(node) == role


def _matcher(role, name, contains):
    """Whether a node is of `role` and named `name` exactly or containing `contains`."""
    def matches(node):
        if not _role_matches(node, role):
            return False
        label = name_of(node)
        return (name is None or label == name) and (contains is None or contains in label)
    return matches


def find_all(root, role=None, name=None, contains=None):
    """Every shown node of `role` (any when None) named `name` exactly or containing `contains`."""
    matches = _matcher(role, name, contains)
    found = []

    def visit(node):
        if matches(node):
            found.append(node)
        return False

    walk(root, visit)
    return found


def find(root, role=None, name=None, contains=None):
    """The first shown node that `find_all` would list, or None."""
    matches = _matcher(role, name, contains)
    found = []

    def visit(node):
        if matches(node):
            found.append(node)
            return True
        return False

    walk(root, visit)
    return found[0] if found else None


def wait_for(root, role=None, name=None, contains=None, seconds=None, enabled=False):
    """The node `find` finds, waited for (and, with `enabled`, until it is enabled)."""

    def ready():
        node = find(root, role, name, contains)
        if node is not None and enabled and not has_state(node, pyatspi.STATE_ENABLED):
            return None
        return node

    roles = role if isinstance(role, tuple) else (role,)
    kinds = " or ".join(str(pyatspi.Role(each)) for each in roles) if role is not None else "node"
    what = f"{kinds} named {name or contains!r}"
    return until(ready, what) if seconds is None else until(ready, what, seconds)


def has_state(node, state):
    states = _safe(lambda: node.getState())
    return states is not None and states.contains(state)


def description_of(node):
    return _safe(lambda: node.description, "") or ""


def texts(root):
    """The names of every shown label under `root`, in tree order: what a screen reader reads."""
    return [name_of(node) for node in find_all(root, LABEL)]


def same(first, second):
    """Whether two nodes are the same accessible object of the program."""
    if first is None or second is None:
        return False
    return first == second or _safe(lambda: first.path) == _safe(lambda: second.path) is not None


def window_of(node):
    """The top-level window `node` is drawn in: its ancestor right under the application."""
    current = node
    for _ in range(100):
        parent = parent_of(current)
        if parent is None or role_of(parent) == pyatspi.ROLE_APPLICATION:
            return current
        current = parent
    return current


def accessible_at(root, x, y):
    """The deepest accessible under `root` at the screen point (x, y), as AT-SPI's hit test finds
    it (what a pointer there would reach), or None where `root` has nothing."""
    found = None
    here = root
    for _ in range(80):
        component = _safe(lambda: here.queryComponent())
        deeper = _safe(lambda: component.getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)) if component else None
        if deeper is None or same(deeper, here):
            break
        found = here = deeper
    return found


def _inside(node, ancestor):
    """Whether `node` is `ancestor` or lies inside it."""
    current = node
    for _ in range(100):
        if current is None or role_of(current) == pyatspi.ROLE_APPLICATION:
            return False
        if same(current, ancestor):
            return True
        current = parent_of(current)
    return False


def covering(node):
    """What a rider would reach at the centre of `node` instead of it: None when the accessible on
    top there is `node` or lies inside it, else a description of what is (a sheet over it, the
    window's edge for a control outside the window or scrolled out of view)."""
    box = extents(node)
    if box is None or box[2] <= 0 or box[3] <= 0:
        return f"nothing: it takes no room on the screen (extents {box})"
    x, y = box[0] + box[2] // 2, box[1] + box[3] // 2
    top = accessible_at(window_of(node), x, y)
    if top is None:
        return f"nothing of its window at its centre ({x}, {y}): it is outside the window's view"
    if _inside(top, node):
        return None
    holder = parent_of(top)
    within = f" in {describe(holder)}" if holder is not None else ""
    return f"{describe(top)}{within} at its centre ({x}, {y})"


# How long a press waits for what covers its control to go (a sheet closing) before it fails.
UNCOVERED_SECONDS = 5


def press(node):
    """Presses `node` through its AT-SPI press action, as a switch or screen-reader user does,
    once it is what a rider reaches: the accessible on top at its centre is `node` or lies inside
    it. A control under a sheet or out of view fails the press, naming what covers it."""
    action = _safe(lambda: node.queryAction())
    if action is None:
        raise WalkFailure(f"{describe(node)} has no actions")
    deadline = time.monotonic() + UNCOVERED_SECONDS
    cover = covering(node)
    while cover is not None and time.monotonic() < deadline:
        time.sleep(0.1)
        cover = covering(node)
    if cover is not None:
        raise WalkFailure(f"{describe(node)} is covered: a rider reaches {cover}")
    names = [_safe(lambda: action.getName(index), "") for index in range(action.nActions)]
    for index, action_name in enumerate(names):
        if action_name.lower() == "press":
            if not action.doAction(index):
                raise WalkFailure(f"{describe(node)} refused its press action")
            return
    raise WalkFailure(f"{describe(node)} has no press action (actions: {names})")


def focus(node, confirmed=True):
    """Gives `node` the keyboard focus through its component (as a screen reader moves focus);
    `confirmed`: waits until the node reports it (an item that is no input may not)."""
    component = _safe(lambda: node.queryComponent())
    if component is None or not component.grabFocus():
        raise WalkFailure(f"{describe(node)} does not take the focus")
    if confirmed:
        until(lambda: has_state(node, pyatspi.STATE_FOCUSED), f"focus on {describe(node)}", 30)


def type_text(node, text):
    """Focuses the field `node` and types `text` into it key by key through the AT-SPI registry's
    keyboard (the X server's test extension), as a person types; returns once the field holds
    what was typed (a masked field as many more mask characters). The keys reach the program by
    the X server, the walk's calls by the bus: a press sent at once can be handled before the
    last keys are, and send a form with its field half typed."""
    masked = role_of(node) == PASSWORD
    before = len(text_of(node))

    def typed():
        now = text_of(node)
        return len(now) >= before + len(text) if masked else text in now

    focus(node)
    for character in text:
        press_character(character)
    until(typed, f"the {len(text)} characters typed into {describe(node)}", 30)


# X keysyms of the keys walks press.
KEYS = {"Tab": 0xFF09, "Return": 0xFF0D, "Escape": 0xFF1B, "Home": 0xFF50, "Up": 0xFF52, "Down": 0xFF54,
        "Page_Up": 0xFF55, "Page_Down": 0xFF56, "End": 0xFF57, "Menu": 0xFF67, "F12": 0xFFC9}


def press_key(name):
    """One press and release of the key `name` (a KEYS entry) on the focused control."""
    pyatspi.Registry.generateKeyboardEvent(KEYS[name], None, pyatspi.KEY_SYM)


def press_character(character):
    """One character typed on the focused control (where a control cannot be focused through its
    component, as a web page's fields)."""
    pyatspi.Registry.generateKeyboardEvent(_keysym(character), None, pyatspi.KEY_SYM)


def _keysym(character):
    # Latin-1 characters are their own keysyms; others map to 0x01000000 + code point.
    code = ord(character)
    return code if 0x20 <= code <= 0xFF else 0x01000000 + code


def focused(root):
    """The shown node under `root` that has the keyboard focus, or None."""
    found = []
    walk(root, lambda node: has_state(node, pyatspi.STATE_FOCUSED) and not found.append(node))
    return found[0] if found else None


def text_of(node):
    """The text an editable field holds."""
    text = _safe(lambda: node.queryText())
    return _safe(lambda: text.getText(0, -1), "") if text is not None else ""


def extents(node):
    component = _safe(lambda: node.queryComponent())
    box = _safe(lambda: component.getExtents(pyatspi.DESKTOP_COORDS)) if component is not None else None
    return (box.x, box.y, box.width, box.height) if box is not None else None


def describe(node):
    return f"{_safe(lambda: node.getRoleName(), '?')} {name_of(node)!r}"


def dump(root, limit=400):
    """The shown tree under `root` as indented lines (role, name, description), for a failure."""
    lines = []

    def visit_at(node, depth):
        if len(lines) >= limit:
            return
        description = description_of(node)
        lines.append("  " * depth + describe(node) + (f" ({description})" if description else ""))
        for index in range(_safe(lambda: node.childCount, 0)):
            child = _safe(lambda: node.getChildAtIndex(index))
            if child is not None and shown(child):
                visit_at(child, depth + 1)

    visit_at(root, 0)
    return "\n".join(lines)


def action_names(node):
    """The names of the actions `node` offers (none when it offers no action interface)."""
    if "Action" not in (_safe(lambda: node.get_interfaces(), []) or []):
        return []
    action = _safe(lambda: node.queryAction())
    if action is None:
        return []
    count = _safe(lambda: action.nActions, 0)
    return [(_safe(lambda: action.getName(index), "") or "").lower() for index in range(count)]
