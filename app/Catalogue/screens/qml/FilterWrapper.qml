import QtQuick
import VexloDezedozUI
import VexloCatalogue

// One filter entry as the sheet shows it, and nothing else: its chip, the title looked up as a
// key, white at 50 % unselected and the primary colour selected. The choice lives in the filter
// service that the entry's row reads: a click flips it there.
ButtonFilters {
    id: root

    /// The entry: a row of one filter's options.
    required property FilterOptionsModel options
    required property int index
    required property string label
    required property bool selected

    objectName: "filterChip"
    title: root.label
    colorUnSelected: Theme.opacity(Theme.white, 0.5)
    colorSelected: Theme.primaryVexlo
    Accessible.checkable: true
    Accessible.checked: root.selected
    Binding { target: root; property: "isSelected"; value: root.selected }
    onToggled: root.options.toggle(root.index)
}
