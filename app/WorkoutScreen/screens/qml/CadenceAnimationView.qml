import QtQuick
import VexloDezedozUI
import VexloWorkoutScreen

// Two white dots that swap sizes once every half pedal revolution at the block's target
// cadence; at rest (no tempo yet) a large dot then a small one. The model steps the swing.
// The second dot hangs on the first by anchors rather than sitting in a Row: a Row places its
// items in a layout pass of the frame, and a dot it moves there asks for one more frame.
Item {
    id: root

    required property DataFieldTileModel tile

    implicitWidth: tile.dotsRowWidth
    implicitHeight: tile.bigDotSize

    Rectangle {
        id: firstDot
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: root.tile.firstDotSize
        height: width
        radius: width / 2
        color: Theme.white
    }
    Rectangle {
        anchors.left: firstDot.right
        anchors.leftMargin: root.tile.dotSpacing
        anchors.verticalCenter: parent.verticalCenter
        width: root.tile.secondDotSize
        height: width
        radius: width / 2
        color: Theme.white
    }
}
