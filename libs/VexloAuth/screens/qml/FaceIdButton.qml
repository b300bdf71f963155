import QtQuick
import VexloDezedozUI

// The biometric re-login button: a 50 by 50 symbol with 4 of padding on every edge. It exists
// only where the machine offers biometrics and a password is kept for the rider; elsewhere it
// shows nothing and takes no space.
Item {
    id: root

    // True when the machine offers biometrics and the keychain holds the rider's password.
    property bool available: false

    signal pressed()

    visible: available
    implicitWidth: available ? 58 : 0
    implicitHeight: available ? 58 : 0

    Rectangle {
        anchors.fill: parent
        anchors.margins: 4
        radius: 8
        color: Theme.clear
        border.color: Theme.white
        border.width: 2
    }

    MouseArea {
        anchors.fill: parent
        enabled: root.available
        onClicked: root.pressed()
    }

    Accessible.role: Accessible.Button
    Accessible.name: "Face ID"
    Accessible.onPressAction: root.pressed()
}
