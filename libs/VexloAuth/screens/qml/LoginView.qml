import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Layouts
import VexloDezedozUI
import VexloAuth

// The login form: back button and heading on top, then the user-name and password fields, the
// forgot-password link and the log-in button in a column at most 420 wide; the forgot-password
// dialog over the blurred column; the model's alert over everything.
Rectangle {
    id: root

    required property LoginFormModel model
    readonly property bool softwareDrawn: GraphicsInfo.api === GraphicsInfo.Software

    objectName: "loginView"
    color: Theme.secondaryVexlo

    // The forgot-password dialog's way in: 0 below the form's bottom edge, 1 in place. It follows
    // the model's flag with a short spring (a slight overshoot, settled in about half a second).
    property real dialogShown: root.model.forgotPasswordPresented ? 1 : 0
    Behavior on dialogShown {
        NumberAnimation { duration: 550; easing.type: Easing.OutBack; easing.overshoot: 0.6 }
    }

    // The column's blur where a graphics API draws the window; none is read under the software
    // renderer, which draws no shader effect.
    readonly property Component blur: softwareDrawn ? null : Qt.createComponent("LoginBlur.qml")

    C.ScrollView {
        id: scroll
        anchors.top: parent.top
        anchors.topMargin: 128
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 420)
        contentWidth: availableWidth
        C.ScrollBar.vertical.policy: C.ScrollBar.AlwaysOff
        // Blurred by 3 while the forgot-password dialog is open; the blur is not opaque. Qt Quick's
        // software renderer draws no shader effect (the column would vanish): there the column is
        // drawn at half its size and scaled back smoothly, which softens it alike.
        layer.enabled: root.dialogShown > 0
        layer.effect: root.blur
        layer.textureSize: root.softwareDrawn ? Qt.size(width / 2, height / 2) : Qt.size(0, 0)
        layer.smooth: root.softwareDrawn
        // The layer's texture starts transparent, which the software renderer draws black: the
        // column carries the page's own colour so the layered column looks as it does unlayered.
        background: Rectangle { color: root.color }

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 32

            Item { Layout.preferredHeight: 120 }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 16

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    TextFieldWithTitle {
                        id: usernameField
                        objectName: "usernameTextField"
                        Layout.fillWidth: true
                        title: "login_username_field_text"
                        value: root.model.username
                        Connections {
                            target: usernameField.input
                            function onTextEdited() { root.model.username = usernameField.value }
                        }
                    }
                    // The biometric slot beside a typed user name: the re-login button while the
                    // keychain holds a password for it, else a clear sliver 0.1 wide.
                    Item {
                        objectName: "biometricSlot"
                        visible: root.model.username.length > 0
                        Layout.preferredWidth: root.model.biometricButtonVisible ? faceId.implicitWidth : 0.1
                        Layout.preferredHeight: faceId.implicitHeight
                        Loader {
                            id: faceId
                            anchors.centerIn: parent
                            active: root.model.faceIdButton !== null
                            sourceComponent: FaceIdButton { model: root.model.faceIdButton }
                        }
                    }
                }

                TextFieldWithTitle {
                    id: passwordField
                    objectName: "passwordTextField"
                    Layout.fillWidth: true
                    title: "login_password_field_text"
                    isPassword: true
                    Connections {
                        target: passwordField.input
                        function onTextEdited() { root.model.setPassword(passwordField.value) }
                        function onAccepted() { root.model.login() }
                    }
                }
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 32

                VexloButton {
                    objectName: "forgotPasswordButton"
                    Layout.alignment: Qt.AlignHCenter
                    look: ButtonLooks.solidStyle(Theme.clear, Theme.white)
                    key: "login_forgot_button_text"
                    font.underline: true
                    Accessible.name: text
                    onClicked: root.model.presentForgotPassword()
                }
                VexloButton {
                    objectName: "doLoginButton"
                    Layout.alignment: Qt.AlignHCenter
                    look: ButtonLooks.primary
                    key: "login_login_button_text"
                    // Stays enabled while a sign-in runs (the model ignores a second press), not
                    // once it succeeded and the start-up after it runs.
                    enabled: !root.model.signedIn
                    Accessible.name: text
                    onClicked: root.model.login()
                }
            }
            Item { Layout.preferredHeight: 64 }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Math.max(64, topBar.implicitHeight + 32)
        color: Theme.secondaryVexlo

        ColumnLayout {
            id: topBar
            anchors.fill: parent
            anchors.topMargin: 32
            anchors.leftMargin: 32
            anchors.rightMargin: 32
            spacing: 16

            CustomFocusButton {
                id: backButton
                objectName: "backButton"
                colorLineNotFocused: Theme.clear
                cornerRadius: 8
                key: "VEXLO Dezedoz"
                font: Fonts.bodyL
                topPadding: 8
                leftPadding: 8
                bottomPadding: 8
                rightPadding: 16
                Accessible.role: Accessible.Button
                Accessible.name: Localization.localized("VEXLO Dezedoz", Localization.revision)
                onClicked: root.model.back()

                contentItem: Row {
                    spacing: 4
                    scale: backButton.contentScale
                    VexloImage {
                        objectName: "backChevron"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        name: "chevron.left"
                        foregroundColor: backButton.textColor
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: backButton.text
                        font: backButton.font
                        color: backButton.textColor
                        Accessible.ignored: true
                    }
                }
            }
            VexloText {
                objectName: "loginHeading"
                key: "register_title_label"
                font: Fonts.systemLargeTitle
                color: Theme.white
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
    }

    // Centred, 16 from the form's edges; it comes up from the bottom edge and goes back down.
    ForgotPasswordAlertTextField {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: (1 - root.dialogShown) * (root.height + height) / 2
        width: parent.width - 32
        visible: root.dialogShown > 0
        enabled: root.model.forgotPasswordPresented
        username: root.model.username
        onUsernameEdited: (value) => root.model.username = value
        onCancel: root.model.cancelForgotPassword()
        onConfirm: root.model.confirmForgotPassword()
    }

    AuthAlert {
        presented: root.model.alertPresented
        titleKey: root.model.alertTitle
        messageKey: root.model.alertMessage
        primaryLabel: root.model.alertButton
        // Every sign-in alert's one button reads exactly as its label is written.
        primaryVerbatim: true
        onPrimaryPressed: root.model.dismissAlert()
        onDismissed: root.model.dismissAlert()
    }
}
