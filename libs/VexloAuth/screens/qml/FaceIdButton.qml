import QtQuick
import VexloDezedozUI
import VexloAuth

// The biometric re-login button: the reader's symbol, white, in a 50 by 50 square with 4 of
// padding on every edge, turning about its vertical axis (a full turn and back, each way in a
// second, eased) each time the model asks for one more turn. Where the machine offers no
// reader it shows nothing and takes no space. Over the window: the alert a refused sign-in
// raises, and the prompt while the reader waits for a finger.
Item {
    id: root

    required property FaceIdButtonModel model

    objectName: "faceIdButton"
    visible: root.model.available
    implicitWidth: visible ? 58 : 0
    implicitHeight: visible ? 58 : 0

    VexloImage {
        id: symbol
        objectName: "faceIdSymbol"
        anchors.fill: parent
        anchors.margins: 4
        name: root.model.symbol
        // The symbol carries its own white, which the outer colour of a failed lookup never
        // reaches.
        foregroundColor: Theme.white
        Accessible.ignored: true

        transform: Rotation {
            id: turn
            origin.x: symbol.width / 2
            origin.y: symbol.height / 2
            axis { x: 0; y: 1; z: 0 }
            angle: root.model.turnAngle
            Behavior on angle {
                id: turning
                // Forward, then back (played twice, reversing), then at the asked angle, which
                // looks the same as where the way back ends.
                SequentialAnimation {
                    NumberAnimation { to: turning.targetValue; duration: 1000; easing.type: Easing.InOutQuad }
                    NumberAnimation { to: turning.targetValue - 360; duration: 1000; easing.type: Easing.InOutQuad }
                    PropertyAction { value: turning.targetValue }
                }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: root.model.available
        cursorShape: Qt.PointingHandCursor
        onClicked: root.model.press()
    }

    Accessible.role: Accessible.Button
    Accessible.name: Localization.localized("biometric_button_accessible", Localization.revision)
    Accessible.onPressAction: root.model.press()

    AuthAlert {
        objectName: "faceIdAlert"
        // Over the window, centred in it.
        parent: root.Window.window ? root.Window.window.contentItem : root
        presented: root.model.alertPresented
        titleKey: root.model.alertTitle
        messageKey: root.model.alertMessage
        primaryLabel: root.model.alertButton
        // Every sign-in alert's one button reads exactly as its label is written.
        primaryVerbatim: true
        onPrimaryPressed: root.model.dismissAlert()
        onDismissed: root.model.dismissAlert()
    }

    FingerprintPrompt {
        // Over the window, centred in it.
        parent: root.Window.window ? root.Window.window.contentItem : root
        presented: root.model.fingerAwaited
        readerName: root.model.readerName
        symbol: root.model.symbol
        onCancel: root.model.cancelFinger()
        onUsePassword: root.model.usePassword()
    }
}
