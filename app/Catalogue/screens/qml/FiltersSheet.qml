import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloCatalogue

// The filters sheet: the four filters as chip sections, a reset and a close button.
Rectangle {
    id: root

    required property CatalogueScreenModel model
    objectName: "filtersSheet"
    color: Theme.secondary80

    Flickable {
        anchors.fill: parent
        anchors.margins: 24
        contentHeight: sections.implicitHeight
        clip: true
        Column {
            id: sections
            width: parent.width
            spacing: 32
            Row {
                width: parent.width
                HeadingS { key: "filters_sheet_title"; color: Theme.white; width: parent.width - close.width }
                CircleCloseButton {
                    id: close
                    objectName: "closeFilters"
                    Accessible.name: "close filters"
                    onActionTriggered: root.model.filterSheetOpen = false
                }
            }
            FilterSection { width: parent.width; options: root.model.levels }
            FilterSection { width: parent.width; options: root.model.languages }
            FilterSection { width: parent.width; options: root.model.durations }
            FilterSection { width: parent.width; options: root.model.instructors }
            VexloButton {
                objectName: "resetFilters"
                key: "filters_reset_button"
                Accessible.name: "reset filters"
                onClicked: root.model.resetFilters()
            }
        }
    }
}
