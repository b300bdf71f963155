#!/usr/bin/env bash
# Cold start of the program, measured from outside as the walks see it: the time from the
# process's start until each screen's first control is in its accessibility tree, N runs under
# a virtual display of its own (the walk's) against the local service. Two series:
#   - no stored session (a fresh home each run): the window's menu row (named from the window's
#     stand-in on, and read once the main thread answers), the launch animation and the sign-in screens; the
#     sign-in screens follow the launch animation's 10 s fallback when no rider is stored, so their
#     figure includes it;
#   - a stored session (signed in once as the fixture rider beforehand): the main bar.
# Goal: under 1 s to the window's first content. Usage: bench/VexloDezedoz/cold-start.sh [preset] [runs]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
preset=${1:-release}
pictures=$(mktemp -d)
trap 'rm -rf "$pictures"' EXIT
VEXLO_RUNS=${2:-5} dbus-run-session -- "$root/tools/walk/run" cold-start "$root/build/$preset/bin" "$root" "$pictures"
