# Sourced by tools/walk/run: one place for a walk's set-up.
#   vexlo_session_begin <bin folder> <source folder>
#       a work folder ($VEXLO_WORK), a free loopback port ($VEXLO_PORT), the deployment file for
#       it, the program's environment (local service, simulated adapters), and a private session
#       bus with an unlocked keyring, so a sign-in stored by one run is found by the next;
#   vexlo_session_home <name>     XDG folders of their own under the work folder (a fresh rider);
#   vexlo_session_end             stops what the session started and removes the work folder
#                                 (set as the EXIT trap by vexlo_session_begin);
#   vexlo_screen_begin            a screen of its own (Xvfb, $DISPLAY) and the accessibility bus
#                                 on the session bus, with the program's environment for AT-SPI;
#                                 vexlo_session_end stops them too (the walk library's own tests
#                                 use them over a bare session bus: tests/on-screen).
# The local service is started by the walk itself (vexlowalk/service.py).

vexlo_session_begin() {
    VEXLO_BIN=$1
    local src=$2
    VEXLO_WORK=$(mktemp -d)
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

vexlo_screen_begin() {
    # A screen of its own: the walk's pictures show only its program and its keys go only to its
    # window, so walks run beside each other and beside the other tests. Xvfb picks a free
    # display and writes its number once it accepts clients.
    mkfifo "$VEXLO_WORK/display"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp 3>"$VEXLO_WORK/display" \
        >"$VEXLO_WORK/xvfb.log" 2>&1 &
    VEXLO_DISPLAY_PID=$!
    local number
    read -r number <"$VEXLO_WORK/display"
    export DISPLAY=:$number
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$VEXLO_WORK/at-spi.log" 2>&1 &
    VEXLO_LAUNCHER_PID=$!
    gdbus wait --session --timeout 60 org.a11y.Bus
    # The program joins the accessibility bus without an assistive technology having asked
    # first, and draws on the X server the pictures are taken from.
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
}

vexlo_session_end() {
    [ -n "${VEXLO_LAUNCHER_PID:-}" ] && kill "$VEXLO_LAUNCHER_PID" 2>/dev/null || true
    [ -n "${VEXLO_DISPLAY_PID:-}" ] && kill "$VEXLO_DISPLAY_PID" 2>/dev/null || true
    [ -n "${VEXLO_KEYRING_PID:-}" ] && kill "$VEXLO_KEYRING_PID" 2>/dev/null || true
    [ -n "${VEXLO_BUS_PID:-}" ] && kill "$VEXLO_BUS_PID" 2>/dev/null || true
    rm -rf "$VEXLO_WORK"
}
