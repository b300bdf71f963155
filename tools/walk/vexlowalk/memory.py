"""Memory at the screens, measured from outside: the program's resident set (from
/proc/<pid>/smaps) at rest on the sign-in screen (its intro video playing), on the main bar after
signing in, and on the main bar of a start with the stored session, each broken down by who holds
it. A thread's malloc arena is told from other anonymous memory by its alignment. With
VEXLO_MEMORY_SMAPS naming a folder, each reading's smaps is kept there too, for a breakdown by
file, with the names of the program's threads."""

import os
import re
import time

from . import tree
from .cold_start import home
from .screens import Screens

SETTLE = 5.0        # seconds at rest before a reading, as the start bench reads
ARENA_ALIGN = 64 << 20  # glibc gives each thread arena a heap aligned on its reserved 64 MB

GROUPS = (
    ("LLVM", re.compile(r"libLLVM")),
    ("Mesa", re.compile(r"swrast|dri/|libgallium|libGLX_mesa|libglapi")),
    ("Qt WebEngine", re.compile(r"WebEngine")),
    ("Qt", re.compile(r"libQt6|/qt6/")),
    ("media (ffmpeg, GStreamer, OpenH264)", re.compile(r"libav|libsw|gstreamer|libgst|libopenh264")),
    ("program and its libraries", re.compile(r"/build/")),
)


def readings(pid):
    """{holder: resident kB} from the process's smaps, and the total."""
    held = {}
    total = 0
    name = ""
    start = 0
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            head = line.split(None, 5)
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                start = int(head[0].split("-")[0], 16)
                name = head[5].strip() if len(head) > 5 else ""
            elif head[0] == "Rss:":
                kb = int(head[1])
                total += kb
                held[holder(name, start)] = held.get(holder(name, start), 0) + kb
    return held, total


def holder(name, start):
    if name == "[heap]":
        return "main heap"
    if name.startswith("[stack"):
        return "stacks"
    if not name or name.startswith("[anon"):
        return "thread malloc arenas" if start % ARENA_ALIGN == 0 else "other anonymous (big blocks, stacks)"
    if "SYSV" in name or name.startswith("/dev/shm") or "memfd:" in name:
        return "shared memory"
    for group, pattern in GROUPS:
        if pattern.search(name):
            return group
    return "other files"


def report(where, pid):
    held, total = readings(pid)
    keep = os.environ.get("VEXLO_MEMORY_SMAPS")
    if keep:
        os.makedirs(keep, exist_ok=True)
        name = re.sub(r"[^a-z]+", "-", where.lower()).strip("-")
        with open(f"/proc/{pid}/smaps") as smaps, open(os.path.join(keep, f"{name}.smaps"), "w") as copy:
            copy.write(smaps.read())
        # The threads by name: a thread left behind keeps its stack and its arena.
        with open(os.path.join(keep, f"{name}.threads"), "w") as threads:
            for task in sorted(os.listdir(f"/proc/{pid}/task"), key=int):
                try:
                    with open(f"/proc/{pid}/task/{task}/comm") as comm:
                        threads.write(comm.read())
                except FileNotFoundError:
                    pass  # it ended meanwhile
    print(f"{where}: RSS {total / 1024:.1f} MB", flush=True)
    for group, kb in sorted(held.items(), key=lambda item: -item[1]):
        if kb >= 512:
            print(f"    {group:40} {kb / 1024:6.1f} MB", flush=True)


def walk(session):
    screens = Screens(session)
    # The class media served, as the start bench's service serves it: the sign-in screen plays
    # its intro video.
    session.start_service(media=True)
    rider = home(session, "memory")
    program = session.launch("memory-sign-in", environment=rider)
    tree.wait_for(program.window(), tree.BUTTON, screens.text("auth", "main_login_button_text"))
    time.sleep(SETTLE)
    report("sign-in screen", program.process.pid)
    screens.sign_in(program, "memory")
    screens.main_bar(program)
    time.sleep(SETTLE)
    report("main bar, after signing in", program.process.pid)
    program.quit()
    program = session.launch("memory-stored", environment=rider)
    screens.main_bar(program)
    time.sleep(SETTLE)
    report("main bar, stored session", program.process.pid)
    program.quit()
