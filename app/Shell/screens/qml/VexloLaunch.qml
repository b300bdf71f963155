import QtQuick
import VexloDezedozUI

// The launch animation: the theme field, a circle growing behind the logo, and the pulsing logo.
// A little over three seconds after it comes on screen it reports `finished` (once per showing).
Rectangle {
    id: root

    signal shown()
    signal finished()

    objectName: "vexloLaunch"
    color: Theme.secondaryVexlo

    Rectangle {
        id: circle
        anchors.centerIn: parent
        width: 320; height: 320; radius: 160
        color: Theme.primaryVexlo
        scale: 0
        NumberAnimation on scale { from: 0; to: 2.5; duration: 1750; easing.type: Easing.InOutQuad }
    }
    VexloWordmark { anchors.centerIn: parent }
    VexloText {
        objectName: "launchGreeting"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.verticalCenter
        anchors.topMargin: 120
        textStyle: Fonts.HeadingM
        text: Localization.localized("launch_greeting", Localization.revision)
    }
    // 61 steps of 0.05 s: the step limit of 3.0 passed.
    Timer {
        interval: 3050
        running: true
        onTriggered: root.finished()
    }
    Component.onCompleted: root.shown()
}
