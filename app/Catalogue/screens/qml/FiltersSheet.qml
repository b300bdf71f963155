import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloCatalogue

// The filters sheet, in a popover under the toolbar's filter button: the title, then the
// sections duration, level, language and instructors. Every chip changes its filter at once;
// there is no apply, reset or close: a click outside, Escape or the filter button closes it.
C.Popup {
    id: root

    required property CatalogueScreenModel model

    objectName: "filtersSheet"
    width: 384
    // Kept inside the window.
    margins: 8
    height: Math.min(implicitHeight, parent ? parent.Window.height - 96 : implicitHeight)
    padding: 0
    // Opened and closed by the model; a popup that closes itself tells the model.
    readonly property bool shown: root.model.filterSheetOpen
    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    closePolicy: C.Popup.CloseOnEscape | C.Popup.CloseOnPressOutsideParent
    onClosed: root.model.filterSheetOpen = false
    background: Rectangle { color: Theme.secondaryVexlo; radius: 8; border.color: Theme.secondary60 }

    contentItem: FiltersPanel {
        durations: root.model.durations
        levels: root.model.levels
        languages: root.model.languages
        instructors: root.model.instructors
        pictures: root.model.pictures
        instructorSectionIdentity: root.model.instructorSectionIdentity
    }
}
