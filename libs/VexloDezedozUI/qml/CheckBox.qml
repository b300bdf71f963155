import QtQuick
import VexloDezedozUI

// A square check box drawn with the "checkmark.square.fill" and "square" symbols, `size` points,
// in `color`. A click anywhere on it flips `selected` and emits `toggled`.
Item {
    id: root

    property bool selected: false
    property color color: Theme.white
    property real size: 24

    signal toggled(bool selected)

    implicitWidth: size
    implicitHeight: size

    VexloImage {
        anchors.fill: parent
        name: root.selected ? "checkmark.square.fill" : "square"
        foregroundColor: root.color
    }

    function toggle() {
        root.selected = !root.selected
        root.toggled(root.selected)
    }

    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: root.selected
    Accessible.onPressAction: root.toggle()
    Accessible.onToggleAction: root.toggle()

    MouseArea {
        anchors.fill: parent
        onClicked: root.toggle()
    }
}
