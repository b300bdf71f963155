import QtQuick
import VexloDezedozUI

// The no-connection screen: covers the window's content (and takes every pointer event and key
// press) until the network is back. `message` is the key of the reason's message.
Rectangle {
    id: root

    property string message: "internet_not_connected_message"

    objectName: "internetFailed"
    color: Theme.secondaryVexlo
    // The keys go nowhere while it shows: what was focused under it hears none.
    focus: visible
    onVisibleChanged: if (visible) forceActiveFocus()
    Keys.onPressed: event => { event.accepted = true }
    Keys.onReleased: event => { event.accepted = true }

    MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons }

    Column {
        anchors.centerIn: parent
        width: parent.width - 128
        spacing: 32

        VexloText {
            objectName: "internetFailedTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: Fonts.BodyXL
            color: Theme.white
            text: Localization.localized("internet_not_connected_title", Localization.revision)
        }
        VexloText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textStyle: Fonts.BodyL
            color: Theme.white
            text: Localization.localized(root.message, Localization.revision)
        }
    }
}
