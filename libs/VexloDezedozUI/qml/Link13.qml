import QtQuick
import VexloDezedozUI

// A 60-point link row on the secondary colour: an icon label when `iconNamed` is set (also when
// empty), otherwise the key's text over the whole width, cut after two lines. `action` per click.
Rectangle {
    id: root

    property string text: ""
    property var iconNamed: undefined
    property font font: Fonts.bodyM
    property color colorText: Theme.white
    property color colorIcon: Theme.white

    signal actionTriggered()

    Accessible.role: Accessible.Link
    Accessible.name: Localization.localized(root.text, Localization.revision)
    Accessible.onPressAction: root.actionTriggered()

    readonly property bool hasIcon: iconNamed !== undefined && iconNamed !== null

    implicitHeight: 60
    implicitWidth: 320
    color: Theme.secondaryVexlo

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

    MouseArea {
        anchors.fill: parent
        onClicked: root.actionTriggered()
    }
}
