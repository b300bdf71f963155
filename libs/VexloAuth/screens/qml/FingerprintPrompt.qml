import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Layouts
import VexloDezedozUI
import VexloAuth

// While the reader waits for a finger: its symbol, a title, the reader's name, and Cancel and the
// way to the password form instead. Escape cancels. The buttons only report.
C.Popup {
    id: root

    property bool presented: false
    property string readerName: ""
    property string symbol: ""
    signal cancel()
    signal usePassword()

    objectName: "fingerprintPrompt"
    visible: presented
    modal: true
    anchors.centerIn: parent
    padding: 24
    closePolicy: C.Popup.CloseOnEscape
    onClosed: if (presented) cancel()

    background: Rectangle { radius: 12; color: Theme.secondary80 }

    contentItem: ColumnLayout {
        spacing: 16
        VexloImage {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 64
            Layout.preferredHeight: 64
            name: root.symbol
            foregroundColor: Theme.white
            Accessible.ignored: true
        }
        VexloText {
            objectName: "fingerprintPromptTitle"
            Layout.alignment: Qt.AlignHCenter
            key: "biometric_prompt_title"; textStyle: Fonts.HeadingXS; color: Theme.white
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        VexloText {
            objectName: "fingerprintPromptMessage"
            Layout.preferredWidth: 360
            key: "biometric_prompt_message"
            arguments: [root.readerName]
            color: Theme.white
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 12
            VexloButton {
                objectName: "fingerprintPromptPassword"
                maxWidth: 174
                look: ButtonLooks.outlineWhite
                key: "biometric_prompt_password"
                Accessible.name: text
                onClicked: root.usePassword()
            }
            VexloButton {
                objectName: "fingerprintPromptCancel"
                maxWidth: 174
                look: ButtonLooks.primary
                key: "biometric_prompt_cancel"
                Accessible.name: text
                onClicked: root.cancel()
            }
        }
    }
}
