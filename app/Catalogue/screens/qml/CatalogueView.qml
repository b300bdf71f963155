import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloCatalogue

// The class catalogue: the title with the toolbar (the sort selector and the filter button, whose
// popover holds the filters sheet), the active filters, and the paged grid of classes with its
// placeholders while a page loads and its no-result message. Opening or closing the filters
// builds the grid afresh.
Rectangle {
    id: root

    required property CatalogueScreenModel model
    objectName: "catalogueView"
    color: Theme.secondaryVexlo

    Component.onCompleted: root.model.appear()
    Component.onDestruction: root.model.disappear()

    Item {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 72
        HeadingL { anchors.verticalCenter: parent.verticalCenter; key: "TABBAR.TITLE.CLASSES"; color: Theme.white }
        Row {
            objectName: "catalogueToolbar"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            // Not while a picked class's detail covers the catalogue.
            visible: !root.model.classSelected
            SelectorSortBy { model: root.model }
            ToolBarFiltersButton {
                id: filtersButton
                selected: root.model.filterSheetOpen
                onActionTriggered: root.model.filterSheetOpen = !root.model.filterSheetOpen
                FiltersSheet {
                    model: root.model
                    // Under the button, its right end at the button's.
                    x: filtersButton.width - width
                    y: filtersButton.height + 8
                }
            }
        }
    }

    // The header the class list shows above its grid: the active filters while any is in force.
    Component {
        id: listHeader
        Column {
            width: parent ? parent.width : 0
            spacing: 16
            topPadding: 24
            Row {
                width: parent.width
                topPadding: 8
                spacing: 16
                ActiveFiltersCarousel {
                    width: parent.width
                    model: root.model
                    visible: root.model.showsActiveFilters
                }
            }
        }
    }

    Loader {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        // The grid is built afresh each time the filters open or close, and, at its head, each
        // time the active filters' row comes or goes (the list starts again at page 1 then).
        readonly property bool filtersShown: root.model.filterSheetOpen
        readonly property bool activeFiltersShown: root.model.showsActiveFilters
        onFiltersShownChanged: { active = false; active = true }
        onActiveFiltersShownChanged: { active = false; active = true }
        sourceComponent: root.model.showNoResult ? noResult : classList
    }

    Component {
        id: noResult
        SectionDurationList {
            isEmpty: true
            filterApplied: root.model.someFilterApplied
            header: listHeader
        }
    }

    Component {
        id: classList
        Item {
            clip: true
            // The active filters head the classes and scroll with them, but stand outside the
            // grid's list, which holds the classes alone; the grid's header keeps their room.
            Loader {
                id: activeRow
                objectName: "activeFiltersHeader"
                z: 1
                width: grid.width
                y: grid.headerItem ? grid.headerItem.y - grid.contentY : 0
                sourceComponent: listHeader
            }
            GridView {
                id: grid
                objectName: "classGrid"
                anchors.fill: parent
                Accessible.role: Accessible.List
                Accessible.name: Localization.localized("list_of_classes_title_section", Localization.revision)
                clip: true
                // Cells are made, and ask for pages, only as they come into view.
                cacheBuffer: 0
                // Slots 16 apart, rows 8 apart, each card 4:3.
                cellWidth: width / root.model.columnsFor(width)
                cellHeight: (cellWidth - 16) * 3 / 4 + 8
                model: root.model.classes
                // The row's room, known as the grid is made (its own column is laid out a
                // moment later), so the grid starts at its head: 24 and 8 above the 40 high row.
                header: Item {
                    width: grid.width
                    height: 24 + 8 + (root.model.showsActiveFilters ? 40 : 0)
                }
                // While a page loads, a row of placeholders stands where its classes will come.
                footer: Flow {
                    objectName: "loadingPlaceholders"
                    width: grid.width
                    visible: root.model.loading
                    height: visible ? grid.cellHeight : 0
                    Repeater {
                        model: root.model.loading ? root.model.columnsFor(grid.width) : 0
                        delegate: Item {
                            width: grid.cellWidth
                            height: grid.cellHeight
                            CellMediaItemSkeleton {
                                anchors.fill: parent
                                anchors.leftMargin: 8
                                anchors.rightMargin: 8
                                anchors.bottomMargin: 8
                            }
                        }
                    }
                }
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
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        anchors.bottomMargin: 8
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
        }
    }

    // A page that could not be loaded: what failed, and a retry; the classes already shown stay.
    Rectangle {
        objectName: "pageFailure"
        anchors.horizontalCenter: content.horizontalCenter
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
                onClicked: root.model.retry()
            }
        }
    }
}
