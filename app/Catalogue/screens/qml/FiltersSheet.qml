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

    contentItem: Flickable {
        implicitHeight: sheet.implicitHeight
        contentHeight: sheet.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: sheet
            x: 16
            width: parent.width - 32
            topPadding: 8
            spacing: 32
            HeadingS { objectName: "filtersTitle"; topPadding: 32; key: "filters_class_button"; color: Theme.white }
            Column {
                x: 4
                width: parent.width - 4
                spacing: 8
                FilterSection { width: parent.width; options: root.model.durations }
                FilterSection { width: parent.width; options: root.model.levels }
                FilterSection { width: parent.width; options: root.model.languages }
                // Keyed on the chosen instructors: another set builds the section afresh.
                Loader {
                    objectName: "instructorSectionSlot"
                    width: parent.width
                    readonly property int identity: root.model.instructorSectionIdentity
                    onIdentityChanged: { active = false; active = true }
                    sourceComponent: SectionInstructorService {
                        bottomPadding: 32
                        options: root.model.instructors
                        pictures: root.model.pictures
                    }
                }
            }
        }
    }
}
