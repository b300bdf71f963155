import QtQuick
import VexloDezedozUI
import VexloCatalogue

// The chosen filters and sort as removable chips in one scrolling line.
Flickable {
    id: root

    required property CatalogueScreenModel model
    objectName: "activeFilters"
    implicitHeight: 40
    contentWidth: chips.implicitWidth
    flickableDirection: Flickable.HorizontalFlick
    clip: true

    Row {
        id: chips
        spacing: 8
        ButtonFilters {
            visible: root.model.sortIndex >= 0
            isCarrousel: true
            isSelected: true
            title: root.model.sortNameKey
            Accessible.name: "remove sort"
            onToggled: root.model.clearSort()
        }
        Repeater {
            model: [root.model.levels, root.model.languages, root.model.durations, root.model.instructors]
            delegate: Row {
                id: group
                required property FilterOptionsModel modelData
                spacing: 8
                Repeater {
                    model: group.modelData
                    delegate: ButtonFilters {
                        id: chip
                        required property int index
                        required property string label
                        required property bool selected
                        objectName: "activeFilterChip"
                        visible: chip.selected
                        isCarrousel: true
                        isSelected: true
                        title: chip.label
                        Accessible.name: chip.label
                        onToggled: group.modelData.toggle(chip.index)
                    }
                }
            }
        }
    }
}
