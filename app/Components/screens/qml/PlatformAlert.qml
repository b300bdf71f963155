import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents

// The standard alert of a window: the presenter's alert on screen (title, message, one or two
// buttons), modal and dark. A button answers the presenter, which closes the alert and runs the
// button's action; Escape closes it without an answer. The next alert waiting comes up after.
// Declare it in the window's root item: it centres itself on its parent.
C.Popup {
    id: root

    required property AlertPresenterModel presenter

    objectName: "platformAlert"
    anchors.centerIn: parent
    visible: presenter.presented
    modal: true
    focus: true
    padding: 24
    // The presenter alone opens and closes it.
    closePolicy: C.Popup.NoAutoClose

    background: Rectangle {
        radius: 12
        color: Theme.secondary80
        border.color: Theme.secondary60
    }

    contentItem: Column {
        spacing: 16
        width: 400
        Accessible.role: Accessible.AlertMessage
        Accessible.name: Localization.localized(root.presenter.titleKey, Localization.revision)

        Shortcut {
            sequence: "Escape"
            enabled: root.visible
            onActivated: root.presenter.dismiss(root.presenter.alertId)
        }

        HeadingXS {
            objectName: "platformAlertTitle"
            width: parent.width
            key: root.presenter.titleKey
            color: Theme.white
            wrapMode: Text.Wrap
        }
        BodyM {
            objectName: "platformAlertMessage"
            width: parent.width
            key: root.presenter.messageKey
            arguments: root.presenter.messageArguments
            color: Theme.white
            wrapMode: Text.Wrap
        }
        Row {
            spacing: 12
            anchors.right: parent.right
            Repeater {
                model: root.presenter.buttons
                delegate: VexloButton {
                    required property alertButtonItem modelData
                    required property int index
                    objectName: "platformAlertButton_" + index
                    maxWidth: root.presenter.buttons.length > 1 ? 194 : 400
                    fixedHeight: 48
                    key: modelData.label
                    look: modelData.role === AlertButtonRole.Destructive ? ButtonLooks.outlineRed
                        : modelData.role === AlertButtonRole.Cancel ? ButtonLooks.outlineWhite : ButtonLooks.primary
                    Accessible.name: text
                    onClicked: root.presenter.press(root.presenter.alertId, index)
                }
            }
        }
    }
}
