import QtQuick
import VexloDezedozUI

// A thin progress bar: a capsule track in `backgroundColor` over the full width and, from the
// leading edge, a fill in the accent colour whose length is value / total of the width (no fill
// when `value` is undefined; never longer than the track; nothing for a total of 0 or less).
Item {
    id: root

    property var value: undefined
    property real total: 1
    property color backgroundColor: Theme.secondary60
    property color accentColor: Theme.primaryVexlo

    readonly property real barHeight: Math.min(4, height)
    readonly property real fillWidth: Geometry.progressFill(width, value, total)

    implicitWidth: 200
    implicitHeight: 4

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: root.width
        height: root.barHeight
        radius: height / 2
        color: root.backgroundColor
    }

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: root.fillWidth
        height: root.barHeight
        radius: height / 2
        color: root.accentColor
        visible: width > 0
    }
}
