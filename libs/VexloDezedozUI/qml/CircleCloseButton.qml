import QtQuick
import VexloDezedozUI

// The "xmark.circle.fill" symbol (24 points) in `color` as a plain button; `action` on each click.
Item {
    id: root

    property color color: Theme.white
    signal actionTriggered()

    Accessible.role: Accessible.Button
    Accessible.onPressAction: root.actionTriggered()

    implicitWidth: 24
    implicitHeight: 24

    VexloImage {
        anchors.fill: parent
        name: "xmark.circle.fill"
        foregroundColor: root.color
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.actionTriggered()
    }
}
