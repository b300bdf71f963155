import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloWorkoutScreen

// A finished ride's summary: the class's title, when it was ridden and for how long, the summary
// tiles, and below them the averages and the points side by side. Its Close button asks the
// host to close it (`closeRequested`).
Rectangle {
    id: root

    required property ActivitySummaryModel model
    signal closeRequested()

    objectName: "activitySummary"
    color: Theme.secondaryVexlo
    implicitWidth: 1280
    implicitHeight: 720

    CloseButton {
        id: closeButton
        objectName: "activitySummaryClose"
        x: 48
        y: 24
        Accessible.name: text
        onActionTriggered: root.closeRequested()
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: closeButton.bottom
        anchors.margins: 48
        anchors.topMargin: 16
        spacing: 32

        HeadingS {
            objectName: "activitySummaryTitle"
            Layout.fillWidth: true
            text: root.model.title
            color: Theme.white
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
        RowLayout {
            spacing: 0
            VerticalFieldValueLabel13 {
                objectName: "activitySummaryStart"
                Layout.minimumWidth: 120
                Layout.preferredWidth: 240
                value: root.model.startText
                field: "activity_startDate_label"
                iconName: "icon-calendar"
                fieldColor: Qt.rgba(1, 1, 1, 0.6)
                Accessible.role: Accessible.StaticText
                Accessible.name: Localization.localizedWith("workout_summary_tile_accessible",
                    [Localization.localized(field, Localization.revision), value], Localization.revision)
            }
            VerticalFieldValueLabel13 {
                objectName: "activitySummaryDuration"
                visible: root.model.showsDuration
                Layout.minimumWidth: 64
                Layout.preferredWidth: 120
                value: root.model.durationText
                field: "activity_time_label"
                iconName: "icon-alarm"
                fieldColor: Qt.rgba(1, 1, 1, 0.6)
                Accessible.role: Accessible.StaticText
                Accessible.name: Localization.localizedWith("workout_summary_tile_accessible",
                    [Localization.localized(field, Localization.revision), value], Localization.revision)
            }
        }
        ColumnLayout {
            spacing: 16
            HeadingXS { key: "activity_section_summary_title"; color: Theme.white }
            SummaryTileRow { objectName: "summaryTiles"; tiles: root.model.summaryTiles }
        }
        // The averages and the points side by side; the points go under the averages when the
        // width does not hold both.
        Flow {
            Layout.fillWidth: true
            spacing: 32
            ColumnLayout {
                spacing: 16
                HeadingXS { key: "activity_section_average_title"; color: Theme.white }
                SummaryTileRow { objectName: "averageTiles"; tiles: root.model.averageTiles }
            }
            ColumnLayout {
                spacing: 16
                HeadingXS { key: "activity_section_points_title"; color: Theme.white }
                SummaryTileRow { objectName: "pointsTiles"; tiles: root.model.pointsTiles }
            }
        }
    }
}
