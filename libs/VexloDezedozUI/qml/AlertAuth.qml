import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI

// A standard alert shown while `isPresented`: the title, the message and its buttons. With both a
// primary and a secondary button it shows both; otherwise one button: the primary one, or the
// default "OK" without one (a secondary button alone is not shown). Any button closes the alert
// and sets `isPresented` back to false. Buttons are { key, action } objects.
C.Popup {
    id: root

    property bool isPresented: false
    property string titleKey: ""
    property string messageKey: ""
    property var primaryButton: undefined
    property var secondaryButton: undefined
    readonly property var buttons: Extensions.alertButtons(primaryButton !== undefined && primaryButton !== null,
                                                           secondaryButton !== undefined && secondaryButton !== null)

    visible: isPresented
    onClosed: isPresented = false
    modal: true
    anchors.centerIn: parent
    padding: 24
    closePolicy: C.Popup.CloseOnEscape

    function press(kind) {
        const button = kind === Extensions.PrimaryButton ? primaryButton
                     : kind === Extensions.SecondaryButton ? secondaryButton : undefined
        isPresented = false
        if (button && button.action)
            button.action()
    }

    background: Rectangle {
        radius: 12
        color: Theme.secondary80
    }

    contentItem: Column {
        spacing: 16
        HeadingXS { key: root.titleKey; color: Theme.white; width: 360; wrapMode: Text.Wrap }
        BodyM { key: root.messageKey; color: Theme.white; width: 360; wrapMode: Text.Wrap }
        Row {
            spacing: 12
            Repeater {
                model: root.buttons
                VexloButton {
                    required property int modelData
                    maxWidth: 174
                    look: modelData === Extensions.PrimaryButton ? ButtonLooks.primary : ButtonLooks.outlineWhite
                    key: modelData === Extensions.PrimaryButton ? root.primaryButton.key
                         : modelData === Extensions.SecondaryButton ? root.secondaryButton.key : "OK"
                    onClicked: root.press(modelData)
                }
            }
        }
    }
}
