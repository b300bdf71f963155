import QtQuick
import QtQuick.Shapes
import VexloDezedozUI

// A tooltip: a 40-point box as wide as its container with the model's text, and a small arrow on
// its top edge 16 points from the right end. `model` is any object with `text` (a key),
// `textColor` and `color`, for example { text: key, color: Semaphore.color(kind),
// textColor: Semaphore.textColor(kind) }.
Item {
    id: root

    property var model: ({ text: "", color: Theme.secondaryVexlo, textColor: Theme.white })
    readonly property var arrow: Geometry.tooltipArrow(width)

    implicitHeight: 40
    implicitWidth: 300

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: root.model.color
        clip: true
        Text {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            text: Localization.localized(root.model.text, Localization.revision)
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font: Fonts.bodyS
            color: root.model.textColor
        }
    }

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillColor: root.model.color
            startX: root.arrow[0].x
            startY: root.arrow[0].y
            PathLine { x: root.arrow[1].x; y: root.arrow[1].y }
            PathLine { x: root.arrow[2].x; y: root.arrow[2].y }
            PathLine { x: root.arrow[0].x; y: root.arrow[0].y }
        }
    }
}
