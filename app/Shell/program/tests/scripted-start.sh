#!/usr/bin/env bash
# A scripted walk of the real program against its own local service, saving a picture of each
# stage it reaches. Usage: scripted-start.sh <bin folder> <source folder> <picture folder> [devices|ride|catalogue]
#   1. with the local service down: the no-connection screen, not a hang;
#   2. with it up and no stored session: the launch animation, the sign-in screens, a sign-in as
#      the fixture rider typed into the form, then the main bar with the catalogue;
#   3. a restart with the stored session: straight to the main bar, no sign-in screens;
#   4. with that program running: its Help menu opened (a picture and its entries), then later
#      launches with links, which hand them to it and exit; only well-formed links reach it.
# At each stage every control has an accessible name, and Tab reaches the controls in order.
# With "devices": a sign-in, then the devices screen from the main bar over the simulated radios
# (the scan, the trainer and the strap connected from their rows, the trainer's link dropped and
# back), with a picture of each step.
# With "ride": a sign-in, then a class ridden from the main bar (the devices row: the simulated
# trainer and strap connected; the catalogue; a class; its start; the loading screen; the
# countdown; the ride until the class video ends; back to the main bar), with a picture of each
# step; the ride is then in the program's store and at the local service's upload route.
# The ride also passes a block change and a pause from the in-game menu, and ends on the saved
# ride's summary over the main bar (classes cut to a 30 s clip of two blocks for it).
# With "catalogue": a sign-in against a 1,000-class catalogue, then the catalogue browsed from
# the main bar (scrolled to its third page, the filters sheet, an active filter, a class detail,
# its device list in the shell's sheet, closed and asked for again), with a picture of each step;
# the service's request log then holds the third page and the filtered query.
set -euo pipefail
bin=$1
src=$2
out=$3
mode=${4:-start}
# shellcheck source=../session.sh
. "$src/app/Shell/program/session.sh"
vexlo_session_begin "$bin" "$src"
rm -rf "$out"

# run <name> <quit at> [sign-in file]: the program until the stage <quit at> has its picture.
run() {
    local name=$1 quit=$2 signin=${3:-}
    VEXLO_SIGN_IN=$signin VEXLO_SCREENSHOTS=$out/$name VEXLO_QUIT_AT=$quit VEXLO_RIDE=${VEXLO_RIDE:-} \
        timeout "${VEXLO_RUN_TIMEOUT:-240}" "$bin/VexloDezedoz" >"$VEXLO_WORK/$name.log" 2>"$VEXLO_WORK/$name.err" || {
        echo "scripted start: $name ended with status $?" >&2
        cat "$VEXLO_WORK/$name.log" "$VEXLO_WORK/$name.err" >&2
        # The service's side of a failed walk (a video it stopped serving, a request it refused).
        if [ -f "$VEXLO_WORK/service.log" ]; then
            echo "-- the local service's last lines" >&2
            tail -n 60 "$VEXLO_WORK/service.log" >&2
        fi
        exit 1
    }
}

expect_stages() { # <name> <stage>...
    local log=$VEXLO_WORK/$1.log
    shift
    for stage in "$@"; do
        if ! grep -q "^stage $stage " "$log"; then
            echo "scripted start: stage $stage was not reached" >&2
            cat "$log" "${log%.log}.err" >&2
            exit 1
        fi
    done
}

if [ "$mode" = devices ]; then
    echo "-- sign in as the fixture rider, then the devices screen"
    vexlo_service_start
    run first-start mainBar "$(vexlo_sign_in_file)"
    expect_stages first-start launch signIn mainBar
    export VEXLO_DEVICES_WALK=1
    run devices ""
    unset VEXLO_DEVICES_WALK
    expect_stages devices mainBar devicesScanning devicesConnected devicesDropped devicesReconnected
    grep -q "^devices walk: done" "$VEXLO_WORK/devices.log"
    echo "scripted devices: pictures in $out/devices"
    exit 0
fi

if [ "$mode" = catalogue ]; then
    echo "-- sign in as the fixture rider, with a 1,000-class catalogue"
    vexlo_service_start --catalogue-size 1000
    run first-start mainBar "$(vexlo_sign_in_file)"
    expect_stages first-start launch signIn mainBar
    curl -sf -X DELETE "http://127.0.0.1:$VEXLO_PORT/_control/requests" >/dev/null
    echo "-- browse the catalogue from the main bar"
    VEXLO_CATALOGUE_WALK=$out run catalogue ""
    if ! grep -q "^catalogue walk: done" "$VEXLO_WORK/catalogue.log"; then
        echo "scripted catalogue: the walk did not end" >&2
        cat "$VEXLO_WORK/catalogue.log" "$VEXLO_WORK/catalogue.err" >&2
        exit 1
    fi
    # The class-list requests as "page=<n> <filter>=<value>..." lines.
    curl -sf "http://127.0.0.1:$VEXLO_PORT/_control/requests" | python3 -c '
import json, sys
requests = json.load(sys.stdin)
requests = requests.get("requests", requests) if isinstance(requests, dict) else requests
for r in requests:
    if r["method"] == "GET" and r["path"] == "/classes":
        query = {q["name"]: q["value"] for q in r["query"]}
        filters = " ".join(f"{k}={query[k]}" for k in ("levels", "languages", "durations", "instructorUuids") if k in query)
        print(("page=" + query.get("page", "") + " " + filters).strip())' >"$VEXLO_WORK/classes.txt"
    if ! grep -qx "page=3" "$VEXLO_WORK/classes.txt"; then
        echo "scripted catalogue: the third page was not requested" >&2
        cat "$VEXLO_WORK/classes.txt" >&2
        exit 1
    fi
    if ! grep -qx "page=1 levels=[0-9,]*" "$VEXLO_WORK/classes.txt"; then
        echo "scripted catalogue: no filtered query from page 1" >&2
        cat "$VEXLO_WORK/classes.txt" >&2
        exit 1
    fi
    if grep -h "^a11y-unnamed " "$VEXLO_WORK"/*.log; then
        echo "scripted catalogue: controls without an accessible name (above)" >&2
        exit 1
    fi
    echo "scripted catalogue: $(wc -l <"$VEXLO_WORK/classes.txt") class-list requests; pictures in $out"
    exit 0
fi

# stored_activities: the rides in the store of the session's rider.
stored_activities() {
    local store
    store=$(find "$XDG_DATA_HOME" -name vexlo3.sqlite | head -1)
    [ -n "$store" ] || { echo 0; return; }
    sqlite3 "$store" 'SELECT count(*) FROM "Activity"'
}

if [ "$mode" = ride ]; then
    echo "-- sign in as the fixture rider, with the class video served"
    # Every class is cut to the 30 s clip in two blocks (14 s, then 16 s harder), so the ride
    # announces and changes a block before the video's end saves it.
    mkdir -p "$VEXLO_WORK/ride-fixtures"
    cp -r "$src/tools/local-service/fixtures/." "$VEXLO_WORK/ride-fixtures/"
    python3 - "$VEXLO_WORK/ride-fixtures/classes.json" <<'PY'
import json, sys
path = sys.argv[1]
with open(path) as f:
    catalogue = json.load(f)
classes = catalogue if isinstance(catalogue, list) else catalogue["classes"]
for item in classes:
    item["duration"] = 30000
    item["blocks"] = [
        {"zone": 2, "duration": 14000, "type": 1, "power": {"min": 56, "max": 75},
         "cadence": {"min": 85, "max": 95}, "pulse": {"min": 120, "max": 140}},
        {"zone": 4, "duration": 16000, "type": 1, "power": {"min": 91, "max": 105},
         "cadence": {"min": 90, "max": 100}, "pulse": {"min": 150, "max": 165}},
    ]
with open(path, "w") as f:
    json.dump(catalogue, f)
PY
    vexlo_service_start --media --fixtures "$VEXLO_WORK/ride-fixtures" --video-seconds 30
    run first-start mainBar "$(vexlo_sign_in_file)"
    expect_stages first-start launch signIn mainBar
    before=$(stored_activities)
    echo "-- ride a class from the main bar"
    VEXLO_RIDE=$out VEXLO_RUN_TIMEOUT=600 run ride ""
    if ! grep -q "^ride walk: ridden" "$VEXLO_WORK/ride.log"; then
        echo "scripted ride: the ride did not end on the main bar" >&2
        cat "$VEXLO_WORK/ride.log" "$VEXLO_WORK/ride.err" >&2
        exit 1
    fi
    after=$(stored_activities)
    if [ "$after" -le "$before" ]; then
        echo "scripted ride: no ride in the store ($before before, $after after)" >&2
        exit 1
    fi
    uploads=$(curl -sf "http://127.0.0.1:$VEXLO_PORT/_control/requests" | python3 -c '
import json, re, sys
requests = json.load(sys.stdin)
requests = requests.get("requests", requests) if isinstance(requests, dict) else requests
print(sum(1 for r in requests if r["method"] == "POST" and re.fullmatch(r"/users/[^/]+/activities", r["path"])))')
    if [ "$uploads" -lt 1 ]; then
        echo "scripted ride: the local service received no upload" >&2
        cat "$VEXLO_WORK/ride.log" >&2
        exit 1
    fi
    echo "scripted ride: $after ride(s) stored, $uploads upload(s); pictures in $out"
    exit 0
fi

echo "-- local service down"
run service-down noConnection
expect_stages service-down noConnection

echo "-- local service up, no stored session: sign in as the fixture rider"
vexlo_service_start
run first-start mainBar "$(vexlo_sign_in_file)"
expect_stages first-start launch signIn mainBar
grep -q "^sign-in walk: signed in" "$VEXLO_WORK/first-start.log"

echo "-- restart with the stored session"
run restart mainBar
expect_stages restart launch mainBar
if grep -q "^stage signIn " "$VEXLO_WORK/restart.log"; then
    echo "scripted start: the restart showed the sign-in screens despite the stored session" >&2
    exit 1
fi

echo "-- a second launch hands its link to the running program"
VEXLO_SCREENSHOTS=$out/running VEXLO_OPEN_MENU=help timeout 240 "$bin/VexloDezedoz" >"$VEXLO_WORK/running.log" 2>"$VEXLO_WORK/running.err" &
running=$!
wait_for_line() { # <log> <pattern>: up to 60 s
    local _
    for _ in $(seq 600); do
        grep -q "$2" "$1" && return 0
        kill -0 "$running" 2>/dev/null || break
        sleep 0.1
    done
    echo "scripted start: no line $2 in $1" >&2
    cat "$1" "${1%.log}.err" >&2
    kill "$running" 2>/dev/null || true
    exit 1
}
wait_for_line "$VEXLO_WORK/running.log" "^stage mainBar "
# The Help menu: the support page, a separator, the privacy policy and the terms.
wait_for_line "$VEXLO_WORK/running.log" "^menu help: Help and feedback | - | Privacy policy | Terms and conditions$"
class_id=0f8fad5b-d9cb-469f-a165-70867728950e
if ! timeout 60 "$bin/VexloDezedoz" "vexlofitness://classdetails?id=$class_id" >"$VEXLO_WORK/second.log" 2>&1; then
    echo "scripted start: the second launch did not hand its link over and exit" >&2
    cat "$VEXLO_WORK/second.log" >&2
    kill "$running" 2>/dev/null || true
    exit 1
fi
wait_for_line "$VEXLO_WORK/running.log" "^deep-link classdetails $class_id$"
# A link that is not well formed never reaches the deep linker; the second launch still exits.
# Links are handled in the order they arrive, so once the next one shows, the first was refused.
timeout 60 "$bin/VexloDezedoz" "vexlofitness://classdetails?id=42" >>"$VEXLO_WORK/second.log" 2>&1 || true
timeout 60 "$bin/VexloDezedoz" "vexlofitness://dashboard" >>"$VEXLO_WORK/second.log" 2>&1
wait_for_line "$VEXLO_WORK/running.log" "^deep-link dashboard -$"
kill "$running"
wait "$running" 2>/dev/null || true
if grep -q "^deep-link classdetails 42" "$VEXLO_WORK/running.log"; then
    echo "scripted start: a malformed link reached the deep linker" >&2
    exit 1
fi

# expect_tab_order <name> <stage> <controls in order, as the audit names them>
expect_tab_order() {
    local log=$VEXLO_WORK/$1.log stage=$2 order
    shift 2
    order=$(IFS='>'; echo "$*" | sed 's/>/ > /g')
    if ! grep -q "^tab-order $stage .*$order" "$log"; then
        echo "scripted start: at $stage Tab does not reach $order" >&2
        grep "^tab-order $stage " "$log" >&2
        exit 1
    fi
}
if grep -h "^a11y-unnamed " "$VEXLO_WORK"/*.log; then
    echo "scripted start: controls without an accessible name (above)" >&2
    exit 1
fi
expect_tab_order first-start signIn login_title_text register_title_label
expect_tab_order restart mainBar sidebarRow_listofclass sidebarRow_devices sidebarToggle sortSelector
echo "scripted start: pictures in $out"
