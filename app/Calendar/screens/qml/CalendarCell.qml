import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI

// One month or year of the editor: its name in the secondary colour, or white on a secondary
// fill when it is the date's.
C.AbstractButton {
    id: root

    property bool selected: false

    signal picked()

    objectName: "calendarCell_" + text
    implicitHeight: 32
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.onPressAction: root.picked()
    onClicked: root.picked()
    contentItem: Text {
        text: root.text
        font: Fonts.bodyM
        color: root.selected ? Theme.white : Theme.secondaryVexlo
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Behavior on color { ColorAnimation { duration: 400; easing.type: Easing.InOutQuad } }
    }
    background: Rectangle {
        radius: 8
        color: root.selected ? Theme.secondaryVexlo : root.down ? Theme.opacity(Theme.primaryVexlo, 0.8) : Theme.clear
    }
}
