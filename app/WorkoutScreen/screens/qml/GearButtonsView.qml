import QtQuick
import VexloDezedozUI
import VexloWorkoutScreen

// The virtual gear: a minus diamond, the gear in a white diamond with "GEAR" under it, a plus
// diamond; "n" and "m" press minus and plus while the row is on screen and in reach. A press
// flashes its button's white square, also when the gear is at its limit.
Row {
    id: root

    required property MenuInGameHudModel menu

    objectName: "gearButtons"
    spacing: 44

    component GearButton: Item {
        id: button
        property string symbol: ""
        property real flash: 0.05
        signal pressed()
        width: 114
        height: 114
        Accessible.role: Accessible.Button
        Accessible.onPressAction: button.press()
        function press() {
            button.pressed()
            flashAnimation.restart()
        }
        Rectangle {
            anchors.centerIn: parent
            width: 82
            height: 82
            radius: 8
            rotation: 45
            color: Theme.clear
            border.color: Theme.white
            border.width: 1
        }
        Text {
            anchors.centerIn: parent
            text: button.symbol
            font: Fonts.headingM
            color: Theme.white
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Theme.white
            opacity: button.flash
        }
        SequentialAnimation {
            id: flashAnimation
            NumberAnimation { target: button; property: "flash"; to: 0.7; duration: 300; easing.type: Easing.InOutQuad }
            NumberAnimation { target: button; property: "flash"; to: 0.05; duration: 500; easing.type: Easing.InOutQuad }
        }
        TapHandler { onTapped: button.press() }
    }

    GearButton {
        id: minus
        objectName: "gearDown"
        symbol: "−"
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: Localization.localized("workout_gear_down", Localization.revision)
        onPressed: root.menu.shiftDown()
        Shortcut { sequence: "n"; enabled: root.visible && root.enabled; onActivated: minus.press() }
    }

    Item {
        objectName: "gearIndicator"
        width: 90
        height: 114
        anchors.verticalCenter: parent.verticalCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: Localization.localizedWith("workout_gear_accessible", [root.menu.currentGear.toString()],
                                                    Localization.revision)
        Item {
            anchors.centerIn: parent
            width: 64
            height: 64
            rotation: -45
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: Theme.opacity(Theme.white, 0.6)
                border.color: Theme.white
                border.width: 1
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.bottom
                anchors.topMargin: 2
                text: Localization.localized("GEAR", Localization.revision)
                font.pixelSize: 10
                color: Theme.white
            }
        }
        Text {
            anchors.centerIn: parent
            text: root.menu.currentGear
            font: Fonts.headingM
            color: Theme.white
        }
    }

    GearButton {
        id: plus
        objectName: "gearUp"
        symbol: "+"
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: Localization.localized("workout_gear_up", Localization.revision)
        onPressed: root.menu.shiftUp()
        Shortcut { sequence: "m"; enabled: root.visible && root.enabled; onActivated: plus.press() }
    }
}
