#!/usr/bin/env bash
# A scripted start of the real program against the local service, saving a picture of each
# stage it reaches. Usage: scripted-start.sh <bin folder> <source folder> <picture folder>
#   1. with the local service down: the no-connection screen, not a hang;
#   2. with it up and no stored session: the launch animation, then the sign-in screens.
set -euo pipefail
bin=$1
src=$2
out=$3
work=$(mktemp -d)
service_pid=""
cleanup() {
    [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sed "s/127.0.0.1:8080/127.0.0.1:$port/g" "$src/resources/deployment.json" >"$work/deployment.json"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export ENVIRONMENT_SELECTED=LOCALHOST VEXLO_DEPLOYMENT=$work/deployment.json VX_BLUETOOTH=simulated
rm -rf "$out"

expect_stages() { # <log> <stage>...
    local log=$1
    shift
    for stage in "$@"; do
        if ! grep -q "^stage $stage " "$log"; then
            echo "scripted start: stage $stage was not reached" >&2
            cat "$log" >&2
            exit 1
        fi
    done
}

echo "-- local service down"
VEXLO_SCREENSHOTS=$out/service-down VEXLO_QUIT_AT=noConnection \
    timeout 120 "$bin/VexloDezedoz" >"$work/down.log" 2>"$work/down.err" || true
expect_stages "$work/down.log" noConnection

echo "-- local service up, no stored session"
"$bin/local-service" --port "$port" >"$work/service.log" 2>&1 &
service_pid=$!
for _ in $(seq 100); do
    python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 0.2)" 2>/dev/null && break
    sleep 0.1
done
VEXLO_SCREENSHOTS=$out/first-start VEXLO_QUIT_AT=signIn \
    timeout 120 "$bin/VexloDezedoz" >"$work/start.log" 2>"$work/start.err" || true
expect_stages "$work/start.log" launch signIn
echo "scripted start: pictures in $out"
