import QtQuick
import VexloDezedozUI

// A back button: a chevron and `text` shown verbatim (never looked up), both white.
Item {
    id: root

    property string text: ""
    signal actionTriggered()

    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.onPressAction: root.actionTriggered()

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        spacing: 4
        VexloImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            name: "chevron.left"
            foregroundColor: Theme.white
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font: Fonts.systemHeadline
            color: Theme.white
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.actionTriggered()
    }
}
