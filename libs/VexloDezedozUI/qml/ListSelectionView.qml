import QtQuick
import VexloDezedozUI

// Mutually exclusive options: one radio circle and one white line of text per option. A click
// writes the option's position into `selected` (also when it is already selected). An option equal
// to an earlier one stands for the earlier position. Each row is a named radio button for
// assistive clients.
Column {
    id: root

    property var options: []
    property int selected: -1

    signal picked(int position)

    spacing: 24

    Repeater {
        model: Geometry.listSelectionRows(root.options)

        delegate: Item {
            id: row
            required property int index
            required property var modelData
            readonly property int position: modelData

            objectName: "row" + index
            width: root.width
            height: 24
            // Each option is a radio button for assistive clients: named by its text, checked
            // while selected, pressed as a click.
            Accessible.role: Accessible.RadioButton
            Accessible.name: Localization.localized(root.options[row.index], Localization.revision)
            Accessible.checkable: true
            Accessible.checked: root.selected === row.position
            Accessible.onPressAction: {
                root.selected = row.position
                root.picked(row.position)
            }

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 24
                CircleSelector {
                    selected: root.selected === row.position
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Localization.localized(root.options[row.index], Localization.revision)
                    font: Fonts.bodyL
                    color: Theme.white
                }
            }

            MouseArea {
                anchors.fill: parent
                onClicked: {
                    root.selected = row.position
                    root.picked(row.position)
                }
            }
        }
    }
}
