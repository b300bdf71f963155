import QtQuick
import VexloDezedozUI
import VexloWorkoutScreen

// The gauge: the maximum above, a capsule track coloured by the range test with a faint centre
// line and a white marker (bottom = minimum, top = maximum), the minimum below.
Column {
    id: root

    required property DataFieldTileModel tile

    spacing: 4
    width: tile.gaugeSide

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.tile.maxText
        font: Fonts.gothic(root.tile.gaugeFontSize)
        color: Theme.white
    }
    Item {
        width: root.tile.gaugeSide
        height: root.tile.gaugeSide

        Rectangle {
            anchors.centerIn: parent
            width: root.tile.trackWidth
            height: parent.height
            radius: width / 2
            // The model glides it from one colour to the other with the marker.
            color: root.tile.trackColor
            border.color: Theme.black
            border.width: 1
        }
        Rectangle {
            anchors.centerIn: parent
            width: root.tile.centreLineLength
            height: 1
            color: Theme.opacity(Theme.white, 0.25)
        }
        Rectangle {
            objectName: "gaugeMarker"
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.tile.markerSize
            height: width
            radius: width / 2
            color: Theme.white
            border.color: Theme.black
            border.width: 0.5
            // The model glides it to each new value on whole points.
            y: root.tile.markerTop
        }
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.tile.minText
        font: Fonts.gothic(root.tile.gaugeFontSize)
        color: Theme.white
    }
}
