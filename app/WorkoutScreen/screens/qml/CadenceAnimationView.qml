import QtQuick
import VexloWorkoutScreen

// Two white dots that swap sizes once every half pedal revolution at the block's target
// cadence; at rest (no tempo yet) a large dot then a small one.
Row {
    id: root

    required property DataFieldTileModel tile
    property real big: 20
    property real small: 10
    property real phase: 0

    spacing: 2
    height: big

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: root.big + (root.small - root.big) * root.phase
        height: width
        radius: width / 2
        color: "white"
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: root.small + (root.big - root.small) * root.phase
        height: width
        radius: width / 2
        color: "white"
    }

    // A new tempo restarts the swing from rest; other changes of the field leave it running.
    SequentialAnimation on phase {
        id: swing
        running: root.tile.swapSeconds > 0
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: root.tile.swapSeconds * 1000 }
        NumberAnimation { from: 1; to: 0; duration: root.tile.swapSeconds * 1000 }
    }
    Connections {
        target: root.tile
        function onSwapSecondsChanged() { root.phase = 0; swing.restart() }
    }
}
