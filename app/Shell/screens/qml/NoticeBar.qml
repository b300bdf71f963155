import QtQuick
import QtQuick.Layouts
import VexloDezedozUI

// What the rider is told over the whole window (`messageKey`, a string-table key) until they
// press its button, which emits `dismissed`.
Rectangle {
    id: root

    property string messageKey: ""
    signal dismissed()

    objectName: "noticeBar"
    implicitHeight: row.implicitHeight + 32
    color: Theme.color("secondary80")
    border.width: 1
    border.color: Theme.primaryVexlo
    radius: 8

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 16
        spacing: 24

        VexloText {
            objectName: "noticeMessage"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            textStyle: Fonts.BodyM
            color: Theme.white
            text: Localization.localized(root.messageKey, Localization.revision)
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        VexloButton {
            objectName: "noticeDismiss"
            key: "notice_dismiss"
            maxWidth: 160
            fixedHeight: 40
            onClicked: root.dismissed()
        }
    }
}
