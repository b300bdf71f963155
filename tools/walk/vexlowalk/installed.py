"""The program as `cmake --install` lays it out in a prefix of the walk's own (as the Debian
package does under /usr): nothing it loads comes from the build tree (no library found there, no
search path naming it), its desktop entry is valid and answers for vexlofitness: links, its icon
is in the theme at the sizes a desktop uses, and the installed program starts from there, signs
the fixture rider in and follows a link the desktop's opener hands it."""

import os
import subprocess

import pyatspi

from . import program, tree
from .screens import Screens
from .wait import WalkFailure, held, until

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)


def _elf_files(prefix):
    for folder, _, files in os.walk(prefix):
        for name in files:
            path = os.path.join(folder, name)
            if os.path.islink(path) or not os.access(path, os.R_OK):
                continue
            with open(path, "rb") as file:
                if file.read(4) == b"\x7fELF":
                    yield path


def _clean_environment():
    return {name: value for name, value in os.environ.items() if name not in ("LD_LIBRARY_PATH", "QML_IMPORT_PATH",
                                                                              "QML2_IMPORT_PATH")}


def _check_loading(prefix, build, source):
    elves = list(_elf_files(prefix))
    if not any(path.endswith("/bin/VexloDezedoz") for path in elves):
        raise WalkFailure("the install holds no bin/VexloDezedoz")
    environment = _clean_environment()
    for path in elves:
        dynamic = subprocess.run(["readelf", "-d", path], capture_output=True, text=True, check=True).stdout
        for line in dynamic.splitlines():
            if "RUNPATH" in line or "RPATH" in line:
                if build in line or source in line:
                    raise WalkFailure(f"{path} searches the build tree: {line.strip()}")
        linked = subprocess.run(["ldd", path], capture_output=True, text=True, env=environment).stdout
        missing = [line.strip() for line in linked.splitlines() if "not found" in line]
        if missing:
            raise WalkFailure(f"{path} cannot find {missing}")
        if build in linked:
            raise WalkFailure(f"{path} loads from the build tree: {linked}")
    print(f"   {len(elves)} programs and libraries, none reaching into the build tree", flush=True)


def _check_desktop(prefix, work):
    share = os.path.join(prefix, "share")
    entry = os.path.join(share, "applications", "vexlodezedoz.desktop")
    subprocess.run(["desktop-file-validate", entry], check=True)
    for size in ICON_SIZES:
        icon = os.path.join(share, "icons", "hicolor", f"{size}x{size}", "apps", "vexlodezedoz.png")
        with open(icon, "rb") as file:
            if file.read(8) != b"\x89PNG\r\n\x1a\n":
                raise WalkFailure(f"{icon} is no PNG picture")
    if not os.path.exists(os.path.join(share, "icons", "hicolor", "scalable", "apps", "vexlodezedoz.svg")):
        raise WalkFailure("no scalable icon")
    # The biometric re-login's polkit action, where polkit reads actions below the prefix's share.
    if not os.path.exists(os.path.join(share, "polkit-1", "actions", "com.vexlo.VexloDezedoz.policy")):
        raise WalkFailure("no polkit action")
    # The desktop's own tools, over the installed data folder alone, name the entry as the handler.
    subprocess.run(["update-desktop-database", os.path.join(share, "applications")], check=True)
    environment = dict(_clean_environment(), XDG_DATA_DIRS=share, XDG_DATA_HOME=os.path.join(work, "data-home"),
                       XDG_CONFIG_HOME=os.path.join(work, "config-home"))
    answer = subprocess.run(["xdg-mime", "query", "default", "x-scheme-handler/vexlofitness"], capture_output=True,
                            text=True, env=environment).stdout.strip()
    if answer != "vexlodezedoz.desktop":
        raise WalkFailure(f"xdg-mime names {answer!r} as the handler of vexlofitness: links")
    print("   the desktop entry valid and the handler of vexlofitness: links; the icon at "
          f"{len(ICON_SIZES)} sizes and scalable", flush=True)


def walk(session):
    screens = Screens(session)
    build = os.path.dirname(os.path.normpath(session.binaries))
    source = os.path.normpath(session.source)
    prefix = os.path.join(session.work, "prefix")

    print("-- cmake --install of the program alone into a prefix of its own", flush=True)
    subprocess.run(["cmake", "--install", build, "--prefix", prefix, "--component", "program"], check=True,
                   stdout=subprocess.DEVNULL)
    for tool in ("local-service", "vexlo-devices"):
        if os.path.exists(os.path.join(prefix, "bin", tool)):
            raise WalkFailure(f"{tool} came with the program: it belongs to the tools")
    _check_loading(prefix, build, source)
    _check_desktop(prefix, session.work)

    print("-- the installed program started, the fixture rider signed in", flush=True)
    session.start_service()
    started = program.launch(os.path.join(prefix, "bin", "VexloDezedoz"), session.work, "installed", session.text,
                             environment=_clean_environment())
    session.programs.append(started)
    screens.sign_in(started, "installed")
    until(lambda: screens.main_bar_shown(started), "the main bar after the sign-in", 120)
    held(lambda: screens.sidebar_row(started, "listofclass"), "main bar at rest")
    session.pictures.take("installed/mainBar")

    print("-- a vexlofitness: link opened from the desktop reaches the installed program", flush=True)
    devices = screens.sidebar_row(started, "devices")
    tree.press(devices)
    until(lambda: tree.has_state(devices, pyatspi.STATE_SELECTED), "the devices row selected")
    # The desktop's opener on a desktop it knows nothing of: the handler xdg-mime names, started
    # from its entry's Exec line, which hands the link to the running program.
    desktop = dict(_clean_environment(), PATH=os.path.join(prefix, "bin") + os.pathsep + os.environ["PATH"],
                   XDG_DATA_DIRS=os.path.join(prefix, "share"))
    for name in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION", "BROWSER"):
        desktop.pop(name, None)
    subprocess.run(["xdg-open", "vexlofitness://dashboard"], env=desktop, check=True, timeout=120,
                   stdout=subprocess.DEVNULL)
    dashboard = screens.sidebar_row(started, "dashboard")
    until(lambda: tree.has_state(dashboard, pyatspi.STATE_SELECTED), "the dashboard the link asked for")
    started.quit()
