import QtQuick
import VexloDezedozUI
import VexloProfile

// The weekly training bands, one row each; the row at `selected` is marked (none outside the
// list) and a choice emits its index at once.
ListSelectionView {
    id: root

    signal chosen(int index)

    objectName: "trainingHoursSelector"
    options: ProfileEditorRules.hoursOptions
    onPicked: (position) => root.chosen(position)
}
