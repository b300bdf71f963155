import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents

// The application's own alert, drawn inside the popover its presenter supplies: the title, the
// message (at most three lines), a divider and one button per entry (384 by 56), 16 apart, inside
// a frame 220 to 400 wide (at most 400 high) with 32 of margin inside and outside it. It draws no
// background: the presenter gives the surface and the dark colours.
Item {
    id: root

    required property CustomAlertModel model
    // The presenter may let its question go a moment before it takes the view down: meanwhile the
    // view reads nothing of a null model.
    readonly property var buttons: model ? model.buttons : []
    readonly property string titleKey: model ? model.title : ""
    readonly property string descriptionKey: model ? model.descriptionText : ""

    readonly property real margin: 32
    readonly property real buttonWidth: 384
    // The column is as wide as its widest child: the buttons' 384 when there are any, else the
    // texts' natural width (which then wrap). The frame around it (with its margin) keeps between
    // 220 and 400; buttons wider than the frame overhang it into the outer margin.
    readonly property real stackWidth: buttons.length > 0 ? buttonWidth
        : Math.max(220 - 2 * margin, Math.min(400 - 2 * margin, Math.max(title.implicitWidth, message.implicitWidth)))
    readonly property real frameWidth: Math.max(220, Math.min(400, stackWidth + 2 * margin))

    objectName: "customAlert"
    implicitWidth: frameWidth + 2 * margin
    implicitHeight: Math.min(400, stack.implicitHeight + 2 * margin) + 2 * margin

    Accessible.role: Accessible.AlertMessage
    Accessible.name: title.text

    Item {
        id: frame
        anchors.centerIn: parent
        width: root.frameWidth
        height: Math.min(400, stack.implicitHeight + 2 * root.margin)

        Column {
            id: stack
            anchors.centerIn: parent
            width: root.stackWidth
            spacing: 16

            HeadingS {
                id: title
                objectName: "customAlertTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, parent.width)
                key: root.titleKey
                color: Theme.white
                wrapMode: Text.Wrap
            }
            BodyM {
                id: message
                objectName: "customAlertMessage"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, parent.width)
                key: root.descriptionKey
                color: Theme.white
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            Rectangle {
                objectName: "customAlertDivider"
                width: parent.width
                height: 1
                color: Theme.opacity(Theme.white, 0.2)
            }
            Repeater {
                model: root.buttons
                delegate: VexloButton {
                    required property customAlertButtonItem modelData
                    required property int index
                    objectName: "customAlertButton_" + index
                    anchors.horizontalCenter: parent.horizontalCenter
                    maxWidth: root.buttonWidth
                    key: modelData.title
                    look: modelData.look === CustomAlertLook.Solid ? ButtonLooks.solid(modelData.color, modelData.contentColor, Fonts[modelData.font])
                        : modelData.look === CustomAlertLook.Outline ? ButtonLooks.outline(modelData.color, modelData.contentColor, Fonts[modelData.font])
                        : modelData.look === CustomAlertLook.Filter ? ButtonLooks.filter(modelData.isSelected)
                        : ButtonLooks[modelData.lookName]
                    Accessible.name: text
                    onClicked: if (root.model) root.model.tap(index)
                }
            }
        }
    }
}
