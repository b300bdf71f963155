import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents
import VexloHistory

// The training history: the title with the layout selector, the trash button (edit mode with a
// tick) and the edit button, 8 apart; below, one scrolling content padded 24: the minutes trained
// this week, then the rider's activities newest first, two columns of cards or a list of rows,
// 16 apart. In edit mode a click ticks a cell; otherwise it opens the activity's detail.
Rectangle {
    id: root

    required property HistoryScreenModel model

    readonly property real itemSpacing: 16
    readonly property real contentPadding: 24

    objectName: "history"
    color: Theme.secondaryVexlo

    Component.onCompleted: root.model.appear()
    Component.onDestruction: root.model.disappear()

    Item {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: root.contentPadding
        implicitHeight: Math.max(title.implicitHeight, controls.implicitHeight)

        HeadingM {
            id: title
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            key: "TABBAR.TITLE.HISTORY"
            color: Theme.white
        }

        Row {
            id: controls
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            // The layout selector: the symbol of the layout a click switches to, 32 square.
            VexloButton {
                objectName: "historyLayout"
                anchors.verticalCenter: parent.verticalCenter
                maxWidth: 32
                fixedHeight: 32
                leftPadding: 0
                rightPadding: 0
                look: ButtonLooks.outlineWhite
                key: root.model.modeList ? "history_grid_button" : "history_list_button"
                display: C.AbstractButton.IconOnly
                icon.name: root.model.modeList ? "square.grid.2x2" : "rectangle.grid.1x2"
                onClicked: root.model.toggleModeList()
            }
            TrashButton {
                objectName: "historyTrash"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.model.isEdit && root.model.hasSelection
                isIcon: true
                maxWidth: 32
                onClicked: root.model.deleteSelected()
            }
            EditButton {
                id: editButton
                objectName: "historyEdit"
                anchors.verticalCenter: parent.verticalCenter
                isEditing: root.model.isEdit
                secondText: "cancel"
                onActionTriggered: {
                    root.model.toggleEdit()
                    // The button flipped its own flag; the history's flag leads again.
                    editButton.isEditing = Qt.binding(function() { return root.model.isEdit })
                }
            }
        }
    }

    // A card and a row as measures: every cell of the grid takes the height of its layout's. Each
    // keeps its layout, so that its hidden measure never has to be laid out again.
    HistoryCell {
        id: cardMeasure
        visible: false
        modeList: false
        showsRouteLine: true
        cellTitle: "M"
        cellDate: "M"
        cellPoints: "M"
    }
    HistoryCell {
        id: rowMeasure
        visible: false
        modeList: true
        showsRouteLine: true
        cellTitle: "M"
        cellDate: "M"
        cellPoints: "M"
    }

    // The trailing column spacing of each row lies beyond the right padding, so that the last
    // column ends at the padding.
    Item {
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: root.contentPadding
        anchors.rightMargin: root.contentPadding - root.itemSpacing

        GridView {
            id: grid
            objectName: "historyGrid"
            anchors.fill: parent
            clip: true
            readonly property int columns: root.model.modeList ? 1 : 2
            cellWidth: width / columns
            cellHeight: (root.model.modeList ? rowMeasure : cardMeasure).implicitHeight + root.itemSpacing
            bottomMargin: root.contentPadding - root.itemSpacing
            C.ScrollBar.vertical: C.ScrollBar { }
            // The header grows when the week's minutes arrive, after the rows are placed: until the
            // rider scrolls, the list is kept at its top so the header is never pushed out of view.
            property bool scrolledByRider: false
            onMovementStarted: scrolledByRider = true

            // The minutes trained this week, scrolling with the activities: the title, then the
            // bar 24 below it and 16 above the first activity. A failed deletion is said here too.
            header: Item {
                width: grid.width - root.itemSpacing
                implicitHeight: root.contentPadding + weekHeader.implicitHeight
                onImplicitHeightChanged: if (!grid.scrolledByRider) Qt.callLater(grid.positionViewAtBeginning)

                ColumnLayout {
                    id: weekHeader
                    y: root.contentPadding
                    width: parent.width
                    spacing: 8

                    Heading2XS {
                        visible: root.model.showsWeekMinutes
                        key: "title_minutes_this_week"
                        color: Theme.opacity(Theme.white, 0.6)
                    }
                    WeekMinutes {
                        objectName: "historyWeekMinutes"
                        visible: root.model.showsWeekMinutes
                        Layout.fillWidth: true
                        Layout.topMargin: 24
                        Layout.bottomMargin: root.itemSpacing
                        minutesText: root.model.weekMinutesText
                        goalText: root.model.weekGoalText
                        progress: root.model.weekProgress
                    }
                    BodyM {
                        objectName: "historyFailure"
                        visible: root.model.failureKey.length > 0
                        Layout.fillWidth: true
                        Layout.bottomMargin: root.itemSpacing
                        key: root.model.failureKey
                        color: Theme.zone5
                        wrapMode: Text.WordWrap
                    }
                }
            }

            model: root.model.cells
            delegate: HistoryCell {
                required property int index
                required property string title
                required property string dateText
                required property string durationText
                required property string pointsText
                required property bool uploaded
                required property bool selected
                required property string routeLine
                required property bool hasRouteLine
                width: grid.cellWidth - root.itemSpacing
                height: grid.cellHeight - root.itemSpacing
                cellTitle: title
                cellDate: dateText
                cellDuration: durationText
                cellPoints: pointsText
                isUploaded: uploaded
                isSelected: selected
                cellRouteLine: routeLine
                showsRouteLine: hasRouteLine
                isEdit: root.model.isEdit
                modeList: root.model.modeList
                onActivated: root.model.activate(index)
                onUploadRequested: root.model.upload(index)
                Component.onCompleted: root.model.rowShown(index)
            }
        }
    }
}
