import QtQuick
import VexloDezedozUI

// One selectable row of the devices to forget: a check box, the name and the picture, 56 points
// high. A click anywhere flips `selected`.
Item {
    id: root

    property string title: ""
    property string iconName: ""
    property color color: Theme.white
    property color colorImage: Theme.opacity(Theme.white, 0.5)
    property bool selected: false

    signal toggled(bool selected)

    implicitHeight: 56
    implicitWidth: 360

    Row {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 24
        CheckBox {
            anchors.verticalCenter: parent.verticalCenter
            selected: root.selected
            color: root.color
            size: 24
            enabled: false
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Localization.localized(root.title, Localization.revision)
            font: Fonts.bodyM
            color: Theme.white
        }
    }

    VexloImage {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        name: root.iconName
        foregroundColor: root.colorImage
    }

    function toggle() {
        root.selected = !root.selected
        root.toggled(root.selected)
    }

    Accessible.role: Accessible.CheckBox
    Accessible.name: Localization.localized(root.title, Localization.revision)
    Accessible.checkable: true
    Accessible.checked: root.selected
    Accessible.onPressAction: root.toggle()
    Accessible.onToggleAction: root.toggle()

    MouseArea {
        anchors.fill: parent
        onClicked: root.toggle()
    }
}
