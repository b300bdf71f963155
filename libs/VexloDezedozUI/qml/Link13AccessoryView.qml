import QtQuick
import VexloDezedozUI

// A link row like Link13 with an optional accessory icon (16 points, white) at its trailing edge.
Rectangle {
    id: root

    property string text: ""
    property font font: Fonts.bodyM
    property color colorText: Theme.white
    property color colorIcon: Theme.white
    property var iconNamed: undefined
    property var iconAccessory: undefined

    signal actionTriggered()

    readonly property bool hasIcon: iconNamed !== undefined && iconNamed !== null
    readonly property bool hasAccessory: iconAccessory !== undefined && iconAccessory !== null

    implicitHeight: 60
    implicitWidth: 320
    color: Theme.secondaryVexlo

    Item {
        anchors.left: parent.left
        anchors.right: accessory.visible ? accessory.left : parent.right
        anchors.rightMargin: accessory.visible ? 8 : 0
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Label13 {
            visible: root.hasIcon
            anchors.verticalCenter: parent.verticalCenter
            localizedString: root.text
            imageName: root.hasIcon ? root.iconNamed : ""
            colorText: root.colorText
            colorIcon: root.colorIcon
            iconSize: 24
            positionImage: Qt.AlignLeading
            font: root.font
            space: 8
        }

        Text {
            visible: !root.hasIcon
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: Localization.localized(root.text, Localization.revision)
            font: root.font
            color: root.colorText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    VexloImage {
        id: accessory
        visible: root.hasAccessory
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        name: root.hasAccessory ? root.iconAccessory : ""
        foregroundColor: Theme.white
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.actionTriggered()
    }
}
