"""python3 -m vexlowalk <walk> <picture folder>: one walk, inside the session tools/walk/run
sets up. Exits 1 with the step that failed, the accessible tree at that moment and the last
output of the program and the local service."""

import sys
import traceback

from . import (  # one walk a line
    biometrics,
    catalogue,
    cold_start,
    connections,
    dashboard,
    devices,
    faults,
    history,
    installed,
    kept,
    long_ride,
    memory,
    network_faults,
    offline_start,
    overlap,
    profile,
    profile_open_edit,
    readme_run,
    ride,
    rider,
    sheets,
    sign_out,
    signin,
    slow_media,
    start,
)
from .session import Session
from .wait import WalkFailure

WALKS = {
    "start": start.walk,
    "devices": devices.walk,
    "catalogue": catalogue.walk,
    "ride": ride.walk,
    "profile": profile.walk,
    "profile-open-edit": profile_open_edit.walk,
    "signin": signin.walk,
    "cold-start": cold_start.walk,
    "memory": memory.walk,
    "dashboard": dashboard.walk,
    "connections": connections.walk,
    "history": history.walk,
    "rider": rider.walk,
    "faults": faults.walk,
    "long-ride": long_ride.walk,
    "readme": readme_run.walk,
    "installed": installed.walk,
    "offline-start": offline_start.walk,
    "sign-out": sign_out.walk,
    "kept": kept.walk,
    "network-faults": network_faults.walk,
    "sheets": sheets.walk,
    "overlap": overlap.walk,
    "slow-media": slow_media.walk,
    "biometrics": biometrics.walk,
}


def main():
    name, folder = sys.argv[1], sys.argv[2]
    session = Session(folder)
    try:
        WALKS[name](session)
    except WalkFailure as failure:
        print(f"walk {name}: {failure}", file=sys.stderr)
        session.report()
        return 1
    except Exception:  # noqa: BLE001 (a program that went away mid-call, say: report it too)
        traceback.print_exc()
        session.report()
        return 1
    finally:
        session.close()
    print(f"walk {name}: done; pictures in {folder}")
    return 0


sys.exit(main())
