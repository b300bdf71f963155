import QtQuick
import VexloDezedozUI
import VexloComponents

// The readiness button that screens embed: the light and, while the readiness service asks for
// it, the popup with the state's message hanging under the light, its arrow under the light's
// centre and its box towards the leading side (both styles). The popup floats over what follows
// the button and takes no room in its row.
Item {
    id: root

    required property PopupSemaphoreButtonModel model

    objectName: "popupSemaphoreButton"
    implicitWidth: light.implicitWidth
    implicitHeight: light.implicitHeight
    z: 1

    Loader {
        id: light
        anchors.fill: parent
        sourceComponent: SemaphoreDeviceView {
            iconName: root.model.icon
            colorName: root.model.colorName
            isButton: root.model.isButton
            onPressed: root.model.press()
        }
    }

    TooltipArrow {
        id: popup
        objectName: "semaphorePopup"
        width: 300
        anchors.top: root.bottom
        anchors.topMargin: 8
        // The arrow's tip is 16 points from the box's trailing end.
        anchors.right: root.horizontalCenter
        anchors.rightMargin: -16
        opacity: root.model.isVisiblePopup ? 1 : 0
        visible: opacity > 0
        model: ({
            text: root.model.textKey,
            color: Theme.color(root.model.colorName),
            textColor: root.model.textColor
        })
        Behavior on opacity { NumberAnimation { duration: 250 } }
    }
}
