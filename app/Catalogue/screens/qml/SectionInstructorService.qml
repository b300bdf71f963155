import QtQuick
import VexloDezedozUI
import VexloCatalogue

// The instructors section of the filters sheet: the title, then a two-column grid of instructor
// chips (16 apart, filled row by row), with 120 below it. The list is loaded again each time the
// sheet opens.
Column {
    id: root

    required property FilterOptionsModel options
    property ClassPictures pictures: null
    objectName: "instructorSection"
    spacing: 16

    BodyM { key: root.options.titleKey; color: Theme.white }
    Grid {
        id: grid
        columns: 2
        columnSpacing: 16
        rowSpacing: 16
        bottomPadding: 120
        readonly property real cellWidth: Math.max(64, (root.width - 16) / 2)
        Repeater {
            model: root.options
            // The row's values under names of their own: the chip's `selected` and
            // `pictureKey` are bound to them, not redeclared on it.
            delegate: Item {
                id: cell
                required property int index
                required property string label
                required property bool selected
                required property string pictureKey
                width: grid.cellWidth
                height: chip.implicitHeight
                ButtonInstructorFilters {
                    id: chip
                    anchors.fill: parent
                    name: cell.label
                    selected: cell.selected
                    pictureKey: cell.pictureKey
                    pictures: root.pictures
                    onToggle: root.options.toggle(cell.index)
                }
            }
        }
    }
}
