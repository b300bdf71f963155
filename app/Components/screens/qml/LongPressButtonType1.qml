import QtQuick
import VexloDezedozUI
import VexloComponents

// The app's hold-to-confirm button (the kit has its own of the same name: import one of the two
// modules with a qualifier where both are used). Held for `minimumDuration` seconds without moving
// more than 44 points, it emits `actionTriggered` once. While held the title turns red and the red
// fill deepens from 10 % to 30 %, each over 0.7 s.
Item {
    id: root

    /// Localisation key of the title.
    property string text: ""
    property real minimumDuration: 2
    /// Carried for callers; the outline is always 1 point wide.
    property real lineWidth: 1
    /// Carried for callers; the drawing does not read it.
    property real diameter: 0
    readonly property bool isPulse: gesture.pressing
    readonly property alias gesture: gesture

    signal actionTriggered()

    objectName: "longPressButton"
    implicitWidth: ComponentStyles.longPressWidth
    implicitHeight: ComponentStyles.longPressHeight
    Accessible.role: Accessible.Button
    Accessible.name: Localization.localized(root.text, Localization.revision)

    LongPressGesture {
        id: gesture
        minimumDuration: root.minimumDuration
        maximumDistance: ComponentStyles.longPressMaximumDistance
        onTriggered: root.actionTriggered()
    }

    Timer {
        interval: gesture.holdInterval
        running: gesture.pressing
        onTriggered: gesture.holdElapsed()
    }

    Rectangle {
        objectName: "longPressFill"
        anchors.fill: parent
        radius: 8
        color: ComponentStyles.longPressFillColor(root.isPulse)
        border.width: 1
        border.color: Theme.error
        antialiasing: true
        Behavior on color {
            ColorAnimation { duration: ComponentStyles.longPressAnimationMs; easing.type: Easing.InOutQuad }
        }
    }

    Text {
        objectName: "longPressTitle"
        anchors.centerIn: parent
        text: root.Accessible.name
        font: Fonts.bodyM
        color: ComponentStyles.longPressTextColor(root.isPulse)
        Behavior on color {
            ColorAnimation { duration: ComponentStyles.longPressAnimationMs; easing.type: Easing.InOutQuad }
        }
    }

    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => gesture.press(mouse.x, mouse.y)
        onPositionChanged: (mouse) => gesture.move(mouse.x, mouse.y)
        onReleased: gesture.release()
        onCanceled: gesture.release()
    }
}
