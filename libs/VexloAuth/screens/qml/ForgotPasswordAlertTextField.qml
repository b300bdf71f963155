import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloAuth

// The forgot-password dialog: title, message, the user-name field (the login form's own text)
// and Cancel / Confirm. Confirm only reports; Return in the field does nothing.
Rectangle {
    id: root

    required property string username
    signal usernameEdited(string value)
    signal cancel()
    signal confirm()

    objectName: "forgotPasswordDialog"
    color: Theme.white
    radius: 8
    implicitWidth: column.implicitWidth + 32
    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 32

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            VexloText {
                Layout.alignment: Qt.AlignHCenter
                key: "login_forgot_alert_title"; textStyle: Fonts.HeadingS; color: Theme.black
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            VexloText {
                Layout.fillWidth: true
                key: "login_forgot_alert_message"; color: Theme.black
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap; maximumLineCount: 2
            }
        }

        VexloTextField {
            objectName: "forgotUsernameField"
            Layout.fillWidth: true
            key: "Email"
            text: root.username
            backgroundColor: Theme.opacity(Theme.black, 0.2)
            colorText: Theme.black
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            Accessible.role: Accessible.EditableText
            Accessible.name: Localization.localized("Email", Localization.revision)
            onTextEdited: root.usernameEdited(text)
        }

        // The buttons keep their looks' 384 and share the width when the dialog is narrower.
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: parent.width
            spacing: 32
            VexloButton {
                objectName: "forgotCancelButton"
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                look: ButtonLooks.solidStyle(Theme.secondaryVexlo, Theme.white)
                key: "login_forgot_alert_cancel_button_text"
                Accessible.name: text
                onClicked: root.cancel()
            }
            VexloButton {
                objectName: "forgotConfirmButton"
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                look: ButtonLooks.primary
                key: "login_forgot_alert_confirm_button_text"
                Accessible.name: text
                onClicked: root.confirm()
            }
        }
    }
}
