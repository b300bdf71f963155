import QtQuick
import VexloDezedozUI

// An editable field whose title sits inside it while it is empty and moves above the text, smaller,
// once there is text. A password field carries an eye button that shows or hides the password.
// A plain field sets `isEditing` while it has focus; a password field never writes it. The input
// carries the title as its accessible name, so screen readers and walks over the accessibility
// tree find the field by its title. Qt 6.4 drops the name of a masked input: a password field is
// a group named by the title around its unnamed input instead.
Rectangle {
    id: root

    property string title: ""
    property alias value: input.text
    property color colorTitle: Theme.black
    property bool isPassword: false
    property bool isEditing: false
    property color backgroundColor: Theme.white
    property bool showPassword: false
    readonly property bool hasText: input.text.length > 0
    readonly property alias input: input

    implicitHeight: 56
    implicitWidth: 384
    radius: 8
    clip: true
    color: backgroundColor
    Accessible.role: isPassword ? Accessible.Grouping : Accessible.NoRole
    Accessible.name: isPassword ? Localization.localized(title, Localization.revision) : ""
    Accessible.ignored: !isPassword

    Column {
        anchors.fill: parent
        spacing: 0

        Text {
            visible: root.hasText
            width: parent.width
            leftPadding: 24
            rightPadding: 24
            topPadding: 4
            text: Localization.localized(root.title, Localization.revision)
            color: Theme.opacity(root.colorTitle, 0.5)
            font: Fonts.bodyS
            maximumLineCount: 1
            elide: Text.ElideRight
        }

        Item {
            width: parent.width
            height: root.hasText ? parent.height - y : parent.height

            Text {
                visible: !root.hasText
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                leftPadding: 24
                rightPadding: 24
                text: Localization.localized(root.title, Localization.revision)
                color: Theme.opacity(root.colorTitle, 0.5)
                font: Fonts.bodyL
                maximumLineCount: 1
                elide: Text.ElideRight
            }

            PasswordTextfield {
                id: input
                anchors.fill: parent
                anchors.rightMargin: root.isPassword ? 48 + 24 : 0
                fieldHeight: parent.height
                colorText: Theme.black
                backgroundColor: Theme.clear
                placeholderText: ""
                showPassword: !root.isPassword || root.showPassword
                onActiveFocusChanged: if (!root.isPassword) root.isEditing = activeFocus
                Accessible.role: Accessible.EditableText
                Accessible.name: root.isPassword ? "" : Localization.localized(root.title, Localization.revision)
            }
        }
    }

    Item {
        id: eyeButton
        objectName: "eyeButton"
        visible: root.isPassword
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        width: 48
        height: 48
        Accessible.role: Accessible.Button
        Accessible.name: Localization.localized(root.showPassword ? "textfield_hide_password" : "textfield_show_password",
                                                Localization.revision)
        Accessible.onPressAction: root.showPassword = !root.showPassword
        Rectangle {
            anchors.fill: parent
            color: Theme.white
        }
        VexloImage {
            anchors.fill: parent
            anchors.margins: 12
            name: root.showPassword ? "eye.slash" : "eye"
            foregroundColor: Theme.secondaryVexlo
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.showPassword = !root.showPassword
        }
    }
}
