import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Layouts
import VexloDezedozUI
import VexloHistory

// The training history: the title with the list/grid, edit and trash controls, the minutes
// trained this week, then the rider's activities newest first, two columns (one in list mode).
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
                objectName: "historyLayout"
                maxWidth: undefined
                fixedHeight: 40
                look: ButtonLooks.outlineWhite
                key: root.model.modeList ? "history_grid_button" : "history_list_button"
                onClicked: root.model.toggleModeList()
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

        RowLayout {
            objectName: "historyWeekMinutes"
            visible: root.model.showsWeekMinutes
            Layout.fillWidth: true
            spacing: 16
            BodyL { key: "history_week_minutes_title"; color: Theme.white }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 8
                radius: 4
                color: Theme.opacity(Theme.white, 0.2)
                Rectangle {
                    width: parent.width * root.model.weekProgress
                    height: parent.height
                    radius: 4
                    color: Theme.primaryVexlo
                }
            }
            BodyL {
                color: Theme.white
                text: root.model.weekMinutesText
                Accessible.name: Localization.localizedWith("history_week_minutes_accessible",
                    [root.model.weekMinutesText], Localization.revision)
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
            cellHeight: 172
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
                onActivated: root.model.activate(index)
                onUploadRequested: root.model.upload(index)
                Component.onCompleted: root.model.rowShown(index)
            }
        }
    }
}
