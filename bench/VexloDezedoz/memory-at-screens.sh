#!/usr/bin/env bash
# Memory at the screens, measured from outside as the walks see it: the program's resident set at
# rest on the sign-in screen, on the main bar after signing in and on the main bar of a start with
# the stored session, each broken down by who holds it (thread malloc arenas, the main heap, LLVM
# and Mesa, Qt, ...), from /proc/<pid>/smaps. The walk's accessibility bridge is on, as a screen
# reader's would be. Usage: bench/VexloDezedoz/memory-at-screens.sh [preset]; with
# VEXLO_MEMORY_SMAPS=<folder> each reading's /proc/<pid>/smaps (and thread names) is kept there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
preset=${1:-release}
pictures=$(mktemp -d)
trap 'rm -rf "$pictures"' EXIT
dbus-run-session -- "$root/tools/walk/run" memory "$root/build/$preset/bin" "$root" "$pictures"
