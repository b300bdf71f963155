import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Layouts
import VexloDezedozUI
import VexloHistory

// The training history: the title with the layout, trash and edit controls, the minutes trained
// this week, then the rider's activities newest first, two columns of cards or a list of rows.
// In edit mode a click ticks a cell; otherwise it opens the activity's detail.
Rectangle {
    id: root

    required property HistoryScreenModel model

    objectName: "history"
    color: Theme.secondaryVexlo

    Component.onCompleted: {
        ImageAssets.addAssetDirectory("qrc:/VexloHistory/icons")
        root.model.appear()
    }
    Component.onDestruction: root.model.disappear()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            HeadingM {
                Layout.fillWidth: true
                key: "history_title"
                color: Theme.white
            }
            // The layout selector: the symbol of the layout a click switches to, 32 square.
            VexloButton {
                objectName: "historyLayout"
                maxWidth: 32
                fixedHeight: 32
                leftPadding: 4
                rightPadding: 4
                topPadding: 4
                bottomPadding: 4
                look: ButtonLooks.outlineWhite
                key: root.model.modeList ? "history_grid_button" : "history_list_button"
                contentItem: VexloImage {
                    name: root.model.modeList ? "square.grid.2x2" : "rectangle.grid.1x2"
                    foregroundColor: Theme.white
                }
                onClicked: root.model.toggleModeList()
            }
            VexloButton {
                objectName: "historyTrash"
                visible: root.model.isEdit
                enabled: root.model.hasSelection
                maxWidth: undefined
                fixedHeight: 40
                look: ButtonLooks.outlineRed
                key: "activity_alert_delete_title"
                onClicked: root.model.deleteSelected()
            }
            VexloButton {
                objectName: "historyEdit"
                maxWidth: undefined
                fixedHeight: 40
                look: ButtonLooks.outlinePrimary
                key: root.model.isEdit ? "history_done_button" : "history_edit_button"
                onClicked: root.model.toggleEdit()
            }
        }

        // The minutes trained this week: the title, then a black bar 44 high with the track
        // filling toward the goal and the figures beside it.
        ColumnLayout {
            objectName: "historyWeekMinutes"
            visible: root.model.showsWeekMinutes
            Layout.fillWidth: true
            spacing: 8
            Heading2XS { key: "title_minutes_this_week"; color: Theme.opacity(Theme.white, 0.6) }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 24
                implicitHeight: 44
                radius: 3
                color: Theme.black
                Accessible.role: Accessible.ProgressBar
                Accessible.name: Localization.localizedWith("history_week_minutes_accessible",
                    [root.model.weekMinutesText, root.model.weekGoalText], Localization.revision)
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    spacing: 8
                    VXCustomProgressBar {
                        Layout.fillWidth: true
                        value: root.model.weekProgress
                        total: 1
                        backgroundColor: Theme.opacity(Theme.white, 0.25)
                        accentColor: Theme.white
                    }
                    // The style's semibold face stands for bold (setting one font field here
                    // would drop the style's size).
                    Row {
                        spacing: 2
                        HeadingXS { text: root.model.weekMinutesText; color: Theme.primaryVexlo }
                        HeadingXS { text: "/"; color: "gray" }
                        HeadingXS { text: root.model.weekGoalText; color: "gray" }
                    }
                }
            }
        }

        BodyM {
            objectName: "historyFailure"
            visible: root.model.failureKey.length > 0
            key: root.model.failureKey
            color: Theme.zone5
        }
        BodyL {
            objectName: "historyEmpty"
            visible: root.model.count === 0
            key: "history_empty"
            color: Theme.opacity(Theme.white, 0.6)
        }

        GridView {
            id: grid
            objectName: "historyGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            readonly property int columns: root.model.modeList ? 1 : 2
            cellWidth: width / columns
            // A list row is one line high; a grid card stacks its pieces.
            cellHeight: root.model.modeList ? 88 : 172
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
                width: grid.cellWidth - 16
                height: grid.cellHeight - 16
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
