import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloAuth

// One sign-in alert: title and message keys, a primary button (its label a key, or shown as
// written with `primaryVerbatim`) and an optional secondary one. The buttons report back; the model closes the alert.
C.Popup {
    id: root

    property bool presented: false
    property string titleKey: ""
    property string messageKey: ""
    property string primaryLabel: ""
    // The primary label is shown as written, not looked up.
    property bool primaryVerbatim: false
    property string secondaryLabel: ""
    signal primaryPressed()
    signal secondaryPressed()
    signal dismissed()

    objectName: "authAlert"
    visible: presented
    modal: true
    anchors.centerIn: parent
    padding: 24
    closePolicy: C.Popup.CloseOnEscape
    onClosed: if (presented) dismissed()

    background: Rectangle { radius: 12; color: Theme.secondary80 }

    contentItem: Column {
        spacing: 16
        VexloText {
            objectName: "authAlertTitle"
            key: root.titleKey; textStyle: Fonts.HeadingXS; color: Theme.white; width: 360; wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        VexloText {
            objectName: "authAlertMessage"
            key: root.messageKey; color: Theme.white; width: 360; wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Row {
            spacing: 12
            VexloButton {
                objectName: "authAlertPrimary"
                maxWidth: 174
                look: ButtonLooks.primary
                text: root.primaryVerbatim ? root.primaryLabel
                                           : Localization.localized(root.primaryLabel, Localization.revision)
                Accessible.name: text
                onClicked: root.primaryPressed()
            }
            VexloButton {
                objectName: "authAlertSecondary"
                visible: root.secondaryLabel.length > 0
                maxWidth: 174
                look: ButtonLooks.outlineWhite
                key: root.secondaryLabel
                Accessible.name: text
                onClicked: root.secondaryPressed()
            }
        }
    }
}
