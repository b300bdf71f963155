import QtQuick
import VexloWorkoutScreen

// Two white dots that swap sizes once every half pedal revolution at the block's target
// cadence; at rest (no tempo yet) a large dot then a small one.
// The swing moves in whole-point steps paced by a timer rather than a per-frame animation:
// the dots look the same, and the window is redrawn only when a dot's size changes, not on
// every frame of the display while the ride lasts.
Row {
    id: root

    required property DataFieldTileModel tile
    property real big: 20
    property real small: 10
    // Steps of the swing: one per point of size difference.
    readonly property int steps: Math.max(1, Math.round(big - small))
    // How far the swing has gone, 0 (first dot large) to `steps` (second dot large).
    property int step: 0
    property int direction: 1

    spacing: 2
    height: big

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: root.big - (root.big - root.small) * root.step / root.steps
        height: width
        radius: width / 2
        color: "white"
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: root.small + (root.big - root.small) * root.step / root.steps
        height: width
        radius: width / 2
        color: "white"
    }

    // A swap takes `swapSeconds`, linear, and swaps back in as long, without end.
    Timer {
        id: swing
        interval: Math.max(1, Math.round(root.tile.swapSeconds * 1000 / root.steps))
        running: root.tile.swapSeconds > 0
        repeat: true
        onTriggered: {
            if (root.step + root.direction < 0 || root.step + root.direction > root.steps)
                root.direction = -root.direction
            root.step += root.direction
        }
    }
    // A new tempo restarts the swing from rest; other changes of the field leave it running.
    Connections {
        target: root.tile
        function onSwapSecondsChanged() {
            root.step = 0
            root.direction = 1
            swing.restart()
        }
    }
}
