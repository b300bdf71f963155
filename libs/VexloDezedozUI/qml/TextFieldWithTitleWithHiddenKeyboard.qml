import QtQuick
import VexloDezedozUI

// Looks like a field but is a button: a title and a value it does not let the rider edit, with an
// information symbol; `action` on each click. The value shows verbatim.
VexloButton {
    id: root

    property string title: ""
    property color colorTitle: Theme.black
    property color backgroundColor: Theme.white
    property color colorFont: Theme.black
    property string value: ""

    signal actionTriggered()
    onClicked: root.actionTriggered()

    look: ButtonLooks.solid(Theme.white, Theme.black, Fonts.bodyL)
    maxWidth: Infinity
    fixedHeight: 56

    contentItem: Item {
        Column {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0
            Text {
                text: Localization.localized(root.title, Localization.revision)
                font: Fonts.bodyS
                color: root.colorTitle
                maximumLineCount: 1
            }
            Text {
                text: root.value
                font: Fonts.bodyL
                color: root.colorFont
            }
        }
        VexloImage {
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            name: "info.circle.fill"
            foregroundColor: Theme.secondaryVexlo
        }
    }
}
