import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloHistory

// The removal confirmation over the activity's detail: the title, the message, then "delete"
// (solid in zone 5) and "cancel" (outlined in white). Closing it any way cancels.
C.Popup {
    id: root

    required property DetailActivityScreenModel model

    objectName: "deleteActivityAlert"
    modal: true
    padding: 32
    visible: root.model.alertShown
    closePolicy: C.Popup.CloseOnEscape
    background: Rectangle { color: Theme.secondaryVexlo; radius: 8; border.color: Theme.opacity(Theme.white, 0.2) }
    onClosed: root.model.clearAlert()

    contentItem: Column {
        spacing: 16
        HeadingXS {
            key: "activity_alert_delete_title"
            color: Theme.white
        }
        BodyM {
            width: 384
            wrapMode: Text.Wrap
            key: "activity_alert_delete_msg"
            color: Theme.white
        }
        VexloButton {
            objectName: "deleteActivityConfirm"
            look: ButtonLooks.solid(Theme.zone5, Theme.white, Fonts.bodyL)
            key: "activity_alert_delete_first_action"
            onClicked: root.model.deleteConfirmed()
        }
        VexloButton {
            objectName: "deleteActivityCancel"
            look: ButtonLooks.outlineWhite
            key: "activity_alert_delete_second_action"
            onClicked: root.model.clearAlert()
        }
    }
}
