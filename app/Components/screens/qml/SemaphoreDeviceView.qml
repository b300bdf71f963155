import QtQuick
import VexloDezedozUI

// The device-readiness light: the state's icon, 44 points, tinted with the state's colour. As a
// button it sits in a 52-point outlined square (corner radius 8) and a press asks the embedding
// screen for the device list.
Item {
    id: root

    property string iconName: "deviceOn"
    property string colorName: "primary"
    property bool isButton: false

    signal pressed()

    readonly property int buttonSide: 52
    readonly property int iconSide: 44

    implicitWidth: isButton ? buttonSide : iconSide
    implicitHeight: implicitWidth

    CustomFocusButton {
        id: button
        objectName: "semaphoreButton"
        anchors.fill: parent
        visible: root.isButton
        enabled: root.isButton
        colorLineNotFocused: Theme.white
        cornerRadius: 8
        contentItem: Item {}
        Accessible.name: "device readiness"
        onClicked: root.pressed()
    }

    // Over the button's face; presses go through to the button.
    VexloImage {
        objectName: "semaphoreIcon"
        anchors.centerIn: parent
        width: root.iconSide
        height: root.iconSide
        scale: root.isButton ? button.contentScale : 1
        name: root.iconName
        foregroundColor: Theme.color(root.colorName)
    }
}
