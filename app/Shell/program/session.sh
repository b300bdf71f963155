# Sourced by the scripts that run the program against its own local service (the scripted walk
# in tests/, the cold-start benchmark in bench/VexloDezedoz): one place for their set-up.
#   vexlo_session_begin <bin folder> <source folder>
#       a work folder ($VEXLO_WORK), a free loopback port, the deployment file for it, the
#       program's environment (local service, simulated adapters), and a private session bus
#       with an unlocked keyring, so a sign-in stored by one run is found by the next;
#   vexlo_session_home <name>     XDG folders of their own under the work folder (a fresh rider);
#   vexlo_service_start [--media] [service arguments] / vexlo_service_stop    the local service on
#                                 the session's port (with --media it serves the class video);
#   vexlo_sign_in_file            writes the fixture rider's user name and password to a file
#                                 for VEXLO_SIGN_IN and prints its path;
#   vexlo_session_end             stops what the session started and removes the work folder
#                                 (set as the EXIT trap by vexlo_session_begin).

vexlo_session_begin() {
    VEXLO_BIN=$1
    local src=$2
    VEXLO_WORK=$(mktemp -d)
    VEXLO_SERVICE_PID=""
    VEXLO_BUS_PID=""
    VEXLO_KEYRING_PID=""
    trap vexlo_session_end EXIT
    VEXLO_PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    sed "s/127.0.0.1:8080/127.0.0.1:$VEXLO_PORT/g" "$src/resources/deployment.json" >"$VEXLO_WORK/deployment.json"
    export ENVIRONMENT_SELECTED=LOCALHOST VEXLO_DEPLOYMENT=$VEXLO_WORK/deployment.json VX_BLUETOOTH=simulated
    export HOME=$VEXLO_WORK/home XDG_RUNTIME_DIR=$VEXLO_WORK/run
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    vexlo_session_home first
    # The keyring keeps its files under the data folder of the home it started with.
    local bus
    bus=$(dbus-daemon --session --fork --nosyslog --print-address=1 --print-pid=1)
    DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p)
    VEXLO_BUS_PID=$(echo "$bus" | sed -n 2p)
    export DBUS_SESSION_BUS_ADDRESS
    printf 'vexlo-test-keyring' | gnome-keyring-daemon --foreground --unlock --components=secrets \
        >/dev/null 2>&1 &
    VEXLO_KEYRING_PID=$!
    gdbus wait --session --timeout 60 org.freedesktop.secrets
}

vexlo_session_home() {
    export XDG_CONFIG_HOME=$VEXLO_WORK/$1/config XDG_DATA_HOME=$VEXLO_WORK/$1/data XDG_CACHE_HOME=$VEXLO_WORK/$1/cache
}

vexlo_service_start() {
    # --media: the class video is served (ffmpeg makes it at the first start); by default none.
    local media=--no-media
    [ "${1:-}" = --media ] && media=""
    [ "${1:-}" = --media ] && shift
    # The program checks the tokens with the key beside its deployment file; further arguments
    # go to the service as they are.
    # shellcheck disable=SC2086
    "$VEXLO_BIN/local-service" --port "$VEXLO_PORT" --data-dir "$VEXLO_WORK/service" $media \
        --public-key-file "$VEXLO_WORK/pbpublic.pem" "$@" >>"$VEXLO_WORK/service.log" 2>&1 &
    VEXLO_SERVICE_PID=$!
    local _
    for _ in $(seq 200); do
        python3 -c "import socket; socket.create_connection(('127.0.0.1', $VEXLO_PORT), 0.2)" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "session: the local service did not start" >&2
    cat "$VEXLO_WORK/service.log" >&2
    return 1
}

vexlo_service_stop() {
    if [ -n "$VEXLO_SERVICE_PID" ]; then
        kill "$VEXLO_SERVICE_PID" 2>/dev/null || true
        wait "$VEXLO_SERVICE_PID" 2>/dev/null || true
        VEXLO_SERVICE_PID=""
    fi
}

vexlo_sign_in_file() {
    # The local service's fixture rider (tools/local-service).
    printf 'rider@vexlo.test\nrider-password\n' >"$VEXLO_WORK/sign-in"
    chmod 600 "$VEXLO_WORK/sign-in"
    echo "$VEXLO_WORK/sign-in"
}

vexlo_session_end() {
    vexlo_service_stop
    [ -n "$VEXLO_KEYRING_PID" ] && kill "$VEXLO_KEYRING_PID" 2>/dev/null || true
    [ -n "$VEXLO_BUS_PID" ] && kill "$VEXLO_BUS_PID" 2>/dev/null || true
    rm -rf "$VEXLO_WORK"
}
