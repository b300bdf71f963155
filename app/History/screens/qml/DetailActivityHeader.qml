import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloHistory
import VexloComponents

// The activity header: the class title (two lines at most), then 32 below it when the ride
// started and, when it has one, how long it lasted.
ColumnLayout {
    id: root

    required property DetailActivityScreenModel model

    spacing: 32

    HeadingS {
        objectName: "detailActivityTitle"
        Layout.fillWidth: true
        text: root.model.title
        color: Theme.white
        maximumLineCount: 2
        wrapMode: Text.Wrap
        elide: Text.ElideRight
    }
    RowLayout {
        spacing: 0
        MetricValueLabel {
            objectName: "detailActivityStart"
            Layout.minimumWidth: 120
            Layout.preferredWidth: 240
            Layout.maximumWidth: 240
            value: root.model.startText
            field: "activity_startDate_label"
            iconName: "icon-calendar"
            spaceBetweenLineAndContent: 8
            Accessible.role: Accessible.StaticText
            Accessible.name: Localization.localizedWith("history_tile_accessible",
                [Localization.localized(field, Localization.revision), value], Localization.revision)
        }
        MetricValueLabel {
            objectName: "detailActivityDuration"
            visible: root.model.showsDuration
            Layout.minimumWidth: 64
            Layout.preferredWidth: 120
            Layout.maximumWidth: 120
            value: root.model.durationText
            field: "activity_time_label"
            iconName: "icon-alarm"
            spaceBetweenLineAndContent: 8
            Accessible.role: Accessible.StaticText
            Accessible.name: Localization.localizedWith("history_tile_accessible",
                [Localization.localized(field, Localization.revision), value], Localization.revision)
        }
        Item { Layout.minimumWidth: 32; Layout.fillWidth: true }
    }
}
