import QtQuick
import VexloDezedozUI

// A white icon button that shows it is busy: while `isAnimating` a ring spins around the icon,
// fading and growing in; when it turns off the ring fades and shrinks out and its turn snaps back.
// The ring and the button are 1.8 times the icon's size. `action` on each click.
Item {
    id: root

    property bool isAnimating: false
    property color color: Theme.primaryVexlo
    property string iconName: ""
    property size size: Qt.size(24, 24)

    signal actionTriggered()

    Accessible.role: Accessible.Button
    Accessible.onPressAction: root.actionTriggered()

    implicitWidth: Geometry.scaled(size.width, 1.8)
    implicitHeight: Geometry.scaled(size.height, 1.8)

    RadialCircle {
        id: ring
        anchors.centerIn: parent
        width: Geometry.scaled(root.size.width, 1.8)
        height: width
        color: root.color
        opacity: root.isAnimating ? 1 : 0
        scale: root.isAnimating ? 1 : 0.2
        Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.InQuad } }
        Behavior on scale { NumberAnimation { duration: 350; easing.type: Easing.InQuad } }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 350
            loops: Animation.Infinite
            running: root.isAnimating
            onRunningChanged: if (!running) ring.rotation = 0
        }
    }

    VexloImage {
        anchors.centerIn: parent
        width: root.size.width
        height: root.size.height
        name: root.iconName
        foregroundColor: Theme.white
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.actionTriggered()
    }
}
