import QtQuick
import VexloDezedozUI

// Turns its content into a button that pulses `pressed` on each click: true, then false after
// 0.1 s, each change eased over 0.3 s through `pressAmount` for the caller's press effect.
// `pressed` holds false after every press.
Item {
    id: root

    property bool pressed: false
    property real pressAmount: 0
    default property alias content: holder.data

    signal tapped()

    function tap() {
        root.pressed = true
        root.pressed = false
        pulse.restart()
        root.tapped()
    }

    Accessible.role: Accessible.Button
    Accessible.onPressAction: root.tap()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    SequentialAnimation {
        id: pulse
        NumberAnimation { target: root; property: "pressAmount"; to: 1; duration: 300; easing.type: Easing.InOutQuad }
        PauseAnimation { duration: 100 }
        NumberAnimation { target: root; property: "pressAmount"; to: 0; duration: 300; easing.type: Easing.InOutQuad }
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.tap()
    }
}
