import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloProfile

// The confirmation before the account-deletion page: its title and message, then cancel and
// the destructive delete. Either button, or Escape, closes it.
C.Popup {
    id: root

    required property ProfileScreenModel model

    objectName: "deleteAccountAlert"
    modal: true
    padding: 32
    anchors.centerIn: parent
    visible: root.model.showAlertDeleteAccount
    closePolicy: C.Popup.CloseOnEscape
    background: Rectangle { color: Theme.secondaryVexlo; radius: 8; border.color: Theme.opacity(Theme.white, 0.2) }
    onClosed: root.model.closeDeleteAccountAlert()

    contentItem: Column {
        spacing: 16
        HeadingXS {
            width: 384
            wrapMode: Text.Wrap
            key: "profile_delete_account_alert_title"
            color: Theme.white
        }
        BodyM {
            width: 384
            wrapMode: Text.Wrap
            key: "profile_delete_account_alert_message"
            color: Theme.white
        }
        VexloButton {
            objectName: "deleteAccountCancel"
            look: ButtonLooks.outlineWhite
            key: "profile_delete_account_alert_button_cancel"
            onClicked: root.model.closeDeleteAccountAlert()
        }
        VexloButton {
            objectName: "deleteAccountConfirm"
            look: ButtonLooks.solid(Theme.error, Theme.white, Fonts.bodyL)
            key: "profile_delete_account_alert_button_delete"
            onClicked: root.model.confirmDeleteAccount()
        }
    }
}
