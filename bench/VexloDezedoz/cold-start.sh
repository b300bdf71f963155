#!/usr/bin/env bash
# Cold start of the program: the time from the process's start to the first frame of each stage,
# N runs under xvfb-run against the local service. Two series:
#   - no stored session (a fresh home each run): the loading logo, the launch animation and the
#     sign-in screens; the sign-in screens follow the launch animation's 10 s fallback when no
#     rider is stored, so their figure includes it;
#   - a stored session (signed in once as the fixture rider beforehand): the main bar.
# Goal: under 1 s to the window's first content. Usage: bench/VexloDezedoz/cold-start.sh [preset] [runs]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
preset=${1:-release}
runs=${2:-5}
bin=$root/build/$preset/bin
# shellcheck source=../../app/Shell/program/session.sh
. "$root/app/Shell/program/session.sh"
vexlo_session_begin "$bin" "$root"
vexlo_service_start

# start <series> <quit at> [sign-in file]: one start; its first-frame lines go to the series.
start() {
    VEXLO_SIGN_IN=${3:-} VEXLO_SCREENSHOTS=$VEXLO_WORK/shots VEXLO_QUIT_AT=$2 \
        timeout 240 xvfb-run -a -s "-screen 0 1920x1080x24" "$bin/VexloDezedoz" 2>/dev/null |
        grep '^first-frame' | sed "s/^/$1 /" >>"$VEXLO_WORK/frames.txt" || true
}

for run in $(seq "$runs"); do
    rm -rf "$VEXLO_WORK/fresh"
    vexlo_session_home fresh
    start fresh signIn
    echo "run $run without a stored session done"
done

vexlo_session_home signed-in
start sign-in mainBar "$(vexlo_sign_in_file)"
for run in $(seq "$runs"); do
    start stored mainBar
    echo "run $run with a stored session done"
done

python3 - "$VEXLO_WORK/frames.txt" <<'PY'
import statistics, sys
times = {}
for line in open(sys.argv[1]):
    series, _, stage, ms = line.split()
    times.setdefault((series, stage), []).append(int(ms))
for series, stages in (("fresh", ("loading", "launch", "signIn")), ("stored", ("loading", "launch", "mainBar"))):
    for stage in stages:
        values = times.get((series, stage))
        if values:
            label = f"{stage} ({'no stored session' if series == 'fresh' else 'stored session'})"
            print(f"{label:32} first frame: median {statistics.median(values):.0f} ms, max {max(values)} ms ({len(values)} runs)")
PY
