import QtQuick
import VexloWorkoutScreen

// Two white dots that swap sizes once every half pedal revolution at the block's target
// cadence; at rest (no tempo yet) a large dot then a small one. The model steps the swing.
Row {
    id: root

    required property DataFieldTileModel tile

    spacing: 2
    height: tile.bigDotSize

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: root.tile.firstDotSize
        height: width
        radius: width / 2
        color: "white"
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: root.tile.secondDotSize
        height: width
        radius: width / 2
        color: "white"
    }
}
