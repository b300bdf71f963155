import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloCatalogue

// The class catalogue: title and toolbar (sort selector, direction, filters button), the active
// filters, the paged grid of classes with its loading and no-result states, and the filters sheet.
Rectangle {
    id: root

    required property CatalogueScreenModel model
    objectName: "catalogueView"
    color: Theme.background

    Component.onCompleted: root.model.appear()
    Component.onDestruction: root.model.disappear()

    Column {
        id: header
        anchors.left: parent.left
        anchors.right: sheet.visible ? sheet.left : parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 16

        Row {
            width: parent.width
            spacing: 16
            HeadingL { key: "list_of_classes_title"; color: Theme.white }
        }
        Row {
            spacing: 12
            C.ComboBox {
                id: sortSelector
                objectName: "sortSelector"
                width: 220
                model: root.model.sortNameKeys
                currentIndex: root.model.sortIndex
                displayText: root.model.sortIndex >= 0 ? (Localization.revision, Localization.localized(root.model.sortNameKey))
                                                       : (Localization.revision, Localization.localized("sort_by_placeholder"))
                delegate: C.ItemDelegate {
                    required property int index
                    required property string modelData
                    width: sortSelector.width
                    text: (Localization.revision, Localization.localized(modelData))
                }
                Accessible.name: "sort by"
                onActivated: (index) => root.model.sortIndex = index
            }
            VexloButton {
                objectName: "sortDirection"
                width: 180
                fixedHeight: 40
                key: root.model.sortAscending ? "sort_ascending" : "sort_descending"
                Accessible.name: "sort direction"
                onClicked: root.model.sortAscending = !root.model.sortAscending
            }
            ButtonFilters {
                objectName: "filtersButton"
                title: "filters_button_title"
                Accessible.name: "filters"
                Binding on isSelected { value: root.model.someFilterApplied }
                onToggled: root.model.filterSheetOpen = !root.model.filterSheetOpen
            }
        }
        ActiveFiltersCarousel {
            width: parent.width
            model: root.model
            visible: root.model.someFilterApplied || root.model.sortIndex >= 0
        }
        BodyM { key: "list_of_classes_title_section"; color: Theme.zone1 }
    }

    GridView {
        id: grid
        objectName: "classGrid"
        Accessible.role: Accessible.List
        Accessible.name: Localization.localized("list_of_classes_title_section", Localization.revision)
        anchors.left: header.left
        anchors.right: header.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: 16
        clip: true
        // Cells are made, and ask for pages, only as they come into view.
        cacheBuffer: 0
        cellWidth: width / root.model.columnsFor(width)
        cellHeight: cellWidth * 3 / 4
        model: root.model.classes
        visible: !root.model.showNoResult
        delegate: Item {
            id: slot
            required property int index
            required property string uuid
            required property string title
            required property string durationText
            required property string levelKey
            required property string language
            required property string polyline
            width: grid.cellWidth
            height: grid.cellHeight
            Component.onCompleted: root.model.cellAppeared(slot.index)
            ClassCell {
                anchors.fill: parent
                anchors.margins: 8
                uuid: slot.uuid
                pictures: root.model.pictures
                title: slot.title
                durationText: slot.durationText
                levelKey: slot.levelKey
                language: slot.language
                polyline: slot.polyline
                onClicked: root.model.select(slot.index)
            }
        }
        C.ScrollBar.vertical: C.ScrollBar {}
    }

    C.BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: grid
        running: root.model.loading && root.model.classes.count === 0
        visible: running
    }
    BodyL {
        objectName: "noResult"
        anchors.centerIn: grid
        width: 320
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        visible: root.model.showNoResult
        key: "list_of_classes_filter_no_result_message_text"
        color: Theme.zone1
    }

    // A page that could not be loaded: what failed, and a retry; the classes already shown stay.
    Rectangle {
        objectName: "pageFailure"
        anchors.horizontalCenter: grid.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: failureColumn.implicitWidth + 48
        height: failureColumn.implicitHeight + 32
        radius: 8
        color: Theme.secondary80
        visible: root.model.failure.length > 0
        Column {
            id: failureColumn
            anchors.centerIn: parent
            spacing: 8
            BodyM { key: "list_of_classes_page_failed"; color: Theme.white }
            BodyS { text: root.model.failure; color: Theme.zone1 }
            VexloButton {
                objectName: "retryPage"
                width: 160
                fixedHeight: 40
                key: "list_of_classes_retry"
                Accessible.name: "retry"
                onClicked: root.model.retry()
            }
        }
    }

    FiltersSheet {
        id: sheet
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: 420
        visible: root.model.filterSheetOpen
        model: root.model
    }

    // The picked class's detail covers the catalogue until it closes.
    Loader {
        objectName: "classDetail"
        anchors.fill: parent
        active: root.model.detail !== null
        sourceComponent: Component { DetailMediaItemView { model: root.model.detail } }
    }
}
