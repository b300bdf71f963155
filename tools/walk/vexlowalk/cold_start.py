"""Cold start, measured from outside: the time from the process's start until each screen's
first control reaches the accessibility tree, over VEXLO_RUNS runs (5 by default) in two series:
no stored session (a fresh home each run: the window's menu row, named from its stand-in on, the
launch animation, then the sign-in screens, which follow the animation's fallback when no rider
is stored) and a stored session (the main bar)."""

import os
import statistics
import time

from . import tree
from .screens import Screens, sidebar_title
from .wait import until


def home(session, name):
    """XDG folders of their own under the work folder: a rider of their own."""
    base = os.path.join(session.work, name)
    return {f"XDG_{kind.upper()}_HOME": os.path.join(base, kind) for kind in ("config", "data", "cache")}


def timed(program, started, marks):
    """For each (stage, find) in order: the milliseconds from `started` until `find(window)` holds."""
    times = {}
    for stage, find in marks:
        until(lambda: find(program.window()), f"the {stage} screen", every=0.02)
        times[stage] = (time.monotonic() - started) * 1000
    return times


def walk(session):
    screens = Screens(session)
    text = screens.text
    runs = int(os.environ.get("VEXLO_RUNS", "5"))
    session.start_service()
    menu_row_mark = ("menuRow", lambda window: tree.find(window, (tree.BUTTON, tree.MENU_BUTTON),
                                                         text("shell", "menu_file")))
    launch_mark = ("launch", lambda window: tree.find(window, tree.LABEL, text("shell", "launch_greeting")))
    sign_in_mark = ("signIn", lambda window: tree.find(window, tree.BUTTON, text("auth", "main_login_button_text")))
    main_bar_mark = ("mainBar", lambda window: tree.find(window, tree.LIST_ITEM, sidebar_title(text, "listofclass")))
    results = {}
    for run in range(runs):
        started = time.monotonic()
        program = session.launch(f"fresh-{run}", environment=home(session, f"fresh-{run}"))
        for stage, ms in timed(program, started, [menu_row_mark, launch_mark, sign_in_mark]).items():
            results.setdefault(("no stored session", stage), []).append(ms)
        program.quit()
    signed_in = home(session, "signed-in")
    program = session.launch("sign-in", environment=signed_in)
    screens.sign_in(program, "cold-start")
    screens.main_bar(program)
    program.quit()
    for run in range(runs):
        started = time.monotonic()
        program = session.launch(f"stored-{run}", environment=signed_in)
        for stage, ms in timed(program, started, [main_bar_mark]).items():
            results.setdefault(("stored session", stage), []).append(ms)
        program.quit()
    for (series, stage), values in results.items():
        label = f"{stage} ({series})"
        print(f"{label:32} in the tree: median {statistics.median(values):.0f} ms, max {max(values):.0f} ms "
              f"({len(values)} runs)", flush=True)
