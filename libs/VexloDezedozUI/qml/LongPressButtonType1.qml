import QtQuick
import VexloDezedozUI

// Hold to confirm: `action` runs once when the pointer has been held on the button for
// `minimumDuration` seconds without moving more than 44 points. While held, the error-coloured
// background behind the button brightens from 10 % to 30 % over 0.7 s, and fades back after.
Item {
    id: root

    property string text: ""
    property real minimumDuration: 2
    property real lineWidth: 0
    readonly property bool isPulse: gesture.pressing
    readonly property alias gesture: gesture

    signal actionTriggered()

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    LongPressGesture {
        id: gesture
        minimumDuration: root.minimumDuration
        onTriggered: root.actionTriggered()
    }

    Timer {
        interval: gesture.holdInterval
        running: gesture.pressing
        onTriggered: gesture.holdElapsed()
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.opacity(Theme.error, root.isPulse ? 0.3 : 0.1)
        Behavior on color { ColorAnimation { duration: 700; easing.type: Easing.InOutQuad } }
    }

    VexloButton {
        id: button
        anchors.fill: parent
        look: ButtonLooks.outlineRed
        key: root.text
    }

    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => gesture.press(mouse.x, mouse.y)
        onPositionChanged: (mouse) => gesture.move(mouse.x, mouse.y)
        onReleased: gesture.release()
        onCanceled: gesture.release()
    }
}
