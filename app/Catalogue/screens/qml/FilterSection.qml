import QtQuick
import VexloDezedozUI
import VexloCatalogue

// A titled row of chips (durations, levels or languages): the title in body M, then the chips on
// one line, 16 apart; a row wider than the sheet scrolls sideways. A click flips the option.
Column {
    id: root

    required property FilterOptionsModel options
    objectName: "filterSection"
    spacing: 16

    BodyM { key: root.options.titleKey; color: Theme.white }
    Flickable {
        width: root.width
        height: 40
        contentWidth: chips.implicitWidth
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: chips
            spacing: 16
            Repeater {
                model: root.options
                delegate: ButtonFilters {
                    id: chip
                    required property int index
                    required property string label
                    required property bool selected
                    objectName: "filterChip"
                    title: chip.label
                    colorUnSelected: Qt.rgba(1, 1, 1, 0.5)
                    colorSelected: Theme.primaryVexlo
                    Accessible.name: Localization.localized(chip.label, Localization.revision)
                    Accessible.checkable: true
                    Accessible.checked: chip.selected
                    Binding { target: chip; property: "isSelected"; value: chip.selected }
                    onToggled: root.options.toggle(chip.index)
                }
            }
        }
    }
}
