import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloAuth

// The sign-in entry screen: the intro video (handed in by the program) behind the logo and the
// log-in / register bar; once the rider asks to log in, the entry panel takes two thirds and
// the login form the last third.
Rectangle {
    id: root

    required property AuthScreenModel model
    // The program's intro video view; none shows the plain background.
    property Component introVideo: null

    objectName: "authView"
    color: Theme.secondaryVexlo

    Component.onCompleted: root.model.appear()

    Item {
        id: entryPanel
        objectName: "entryPanel"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: root.model.showLogin ? root.width * 2 / 3 : root.width
        Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        clip: true

        Loader {
            objectName: "introVideo"
            anchors.fill: parent
            sourceComponent: root.introVideo
        }

        // The column: a flexible spacer above the logo only with a remembered name, one below it
        // of at least 120. The two share what the content leaves equally (the lower one takes its
        // 120 first when that share is smaller), so with a remembered name the logo and prompt sit
        // in the middle of the panel, and without one at its top.
        ColumnLayout {
            id: column
            anchors.fill: parent
            spacing: 32

            readonly property bool remembered: root.model.rememberedUsername.length > 0
            readonly property real content: logo.Layout.preferredHeight
                + (prompt.visible ? prompt.implicitHeight + spacing : 0)
                + (faceId.visible ? faceId.implicitHeight + spacing : 0)
                + spacing * (remembered ? 2 : 1)
            readonly property real leftover: Math.max(0, height - content)
            readonly property real lowerShare: remembered ? Math.max(120, leftover / 2) : Math.max(120, leftover)

            Item {
                objectName: "upperSpacer"
                visible: column.remembered
                Layout.preferredHeight: Math.max(0, column.leftover - column.lowerShare)
            }
            Image {
                id: logo
                objectName: "logo"
                Layout.alignment: Qt.AlignHCenter
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                Layout.preferredWidth: 300
                Layout.preferredHeight: 300
                source: "../images/dezedoz.svg"
                sourceSize: Qt.size(300, 300)
                fillMode: Image.PreserveAspectFit
                Accessible.role: Accessible.Graphic
                Accessible.name: "Vexlo"
            }
            VexloText {
                id: prompt
                visible: root.model.reLoginVisible
                Layout.alignment: Qt.AlignHCenter
                key: "auth_ask_username"
                arguments: [root.model.rememberedUsername]
                color: Theme.white
            }
            // The biometric re-login button, with the prompt.
            Loader {
                id: faceId
                objectName: "faceIdSlot"
                visible: root.model.reLoginVisible
                active: root.model.faceIdButton !== null
                Layout.alignment: Qt.AlignHCenter
                sourceComponent: FaceIdButton { model: root.model.faceIdButton }
            }
            Item {
                objectName: "lowerSpacer"
                Layout.preferredHeight: column.lowerShare
                Layout.minimumHeight: 120
            }
        }

        RowLayout {
            objectName: "buttonBar"
            visible: !root.model.showLogin
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 64
            // 16 clear of the panel's edges on a narrow window.
            width: Math.min(implicitWidth, entryPanel.width - 32)
            spacing: 16
            z: 1

            VexloButton {
                objectName: "login_title_text"
                look: ButtonLooks.solidStyle(Theme.black, Theme.white)
                key: "main_login_button_text"
                Accessible.name: text
                onClicked: root.model.openLogin()
            }
            RegisterWebView {
                onRegister: root.model.startRegistration()
            }
        }
    }

    Loader {
        objectName: "formPanel"
        anchors.left: entryPanel.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        active: root.model.loginForm !== null
        sourceComponent: LoginView { model: root.model.loginForm }
    }

    AuthAlert {
        objectName: "registerAlert"
        presented: root.model.registerAlertPresented
        titleKey: root.model.registerAlertTitle
        messageKey: root.model.registerAlertMessage
        primaryLabel: root.model.registerAlertPrimary
        primaryVerbatim: root.model.registerAlertPrimaryVerbatim
        secondaryLabel: root.model.registerAlertSecondary
        onPrimaryPressed: root.model.pressRegisterAlertPrimary()
        onSecondaryPressed: root.model.pressRegisterAlertSecondary()
        onDismissed: root.model.dismissRegisterAlert()
    }
}
