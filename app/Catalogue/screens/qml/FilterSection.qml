import QtQuick
import VexloDezedozUI
import VexloCatalogue

// One filter in the filters sheet: its title and a chip per option; a click flips the option.
Column {
    id: root

    required property FilterOptionsModel options
    spacing: 12

    HeadingXS { key: root.options.titleKey; color: Theme.white }
    Flow {
        width: root.width
        spacing: 8
        Repeater {
            model: root.options
            delegate: ButtonFilters {
                id: chip
                required property int index
                required property string label
                required property bool selected
                objectName: "filterChip"
                title: chip.label
                Accessible.name: chip.label
                Binding { target: chip; property: "isSelected"; value: chip.selected }
                onToggled: root.options.toggle(chip.index)
            }
        }
    }
}
