#!/usr/bin/env bash
# Cold start of the program: the time from the process's start to the first frame of the
# launch animation and of the sign-in screens (no stored session), N runs under xvfb-run against
# the local service. Goal: under 1 s to the window's first content. The sign-in screens follow
# the launch animation's 10 s fallback when no rider is stored, so their figure includes it.
# Usage: bench/VexloDezedoz/cold-start.sh [preset] [runs]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
preset=${1:-release}
runs=${2:-5}
bin=$root/build/$preset/bin
work=$(mktemp -d)
service_pid=""
cleanup() {
    [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sed "s/127.0.0.1:8080/127.0.0.1:$port/g" "$root/resources/deployment.json" >"$work/deployment.json"
export ENVIRONMENT_SELECTED=LOCALHOST VEXLO_DEPLOYMENT=$work/deployment.json VX_BLUETOOTH=simulated
"$bin/local-service" --port "$port" >"$work/service.log" 2>&1 &
service_pid=$!
sleep 1

for run in $(seq "$runs"); do
    rm -rf "$work/home"
    XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data XDG_CACHE_HOME=$work/home/cache \
        VEXLO_SCREENSHOTS=$work/shots VEXLO_QUIT_AT=signIn \
        timeout 120 xvfb-run -a -s "-screen 0 1920x1080x24" "$bin/VexloDezedoz" 2>/dev/null |
        grep '^first-frame' >>"$work/frames.txt" || true
    echo "run $run done"
done

python3 - "$work/frames.txt" <<'PY'
import statistics, sys
times = {}
for line in open(sys.argv[1]):
    _, stage, ms = line.split()
    times.setdefault(stage, []).append(int(ms))
for stage in ("loading", "launch", "signIn"):
    if stage in times:
        values = times[stage]
        print(f"{stage:8} first frame: median {statistics.median(values):.0f} ms, max {max(values)} ms ({len(values)} runs)")
PY
