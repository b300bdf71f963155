import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI

// The look made for filter buttons: the label (the `iconName` picture) 32 by 32 in the tint, over a
// rounded outline of radius 8 and 2 points in the same tint, unfilled. The tint is the primary
// colour at 35 % while `selected`, at full strength otherwise. With the focus the button grows
// to 1.5 times its size, and back without it; pressing it changes nothing of its look.
C.AbstractButton {
    id: root

    property bool selected: false
    property string iconName: ""

    readonly property color tint: selected ? Theme.opacity(Theme.primaryVexlo, 0.35) : Theme.primaryVexlo

    objectName: "filtersButtonStyled"
    implicitWidth: 32
    implicitHeight: 32
    padding: 0
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: root.clicked()

    scale: activeFocus ? 1.5 : 1.0
    transformOrigin: Item.Center
    Behavior on scale { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }

    contentItem: VexloImage {
        width: 32
        height: 32
        name: root.iconName
        foregroundColor: root.tint
    }
    background: Rectangle {
        radius: 8
        color: Theme.clear
        border.width: 2
        border.color: root.tint
        antialiasing: true
    }
}
