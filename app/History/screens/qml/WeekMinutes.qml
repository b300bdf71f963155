import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents

// The minutes trained this week against the weekly goal: a black bar 44 high, corner radius 3,
// holding the progress track and, beside it, the minutes, a slash and the goal (8 apart, padded 8
// at both ends). A new figure of minutes moves in from the bottom and fades in.
Rectangle {
    id: root

    /// The minutes trained this week, whole.
    property string minutesText: ""
    /// The weekly goal in whole minutes.
    property string goalText: ""
    /// How full the track is, 0 to 1.
    property real progress: 0

    objectName: "weekMinutes"
    implicitHeight: 44
    radius: 3
    color: Theme.black
    Accessible.role: Accessible.ProgressBar
    Accessible.name: Localization.localizedWith("history_week_minutes_accessible", [minutesText, goalText],
                                                Localization.revision)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8

        VXCustomProgressView {
            Layout.fillWidth: true
            value: root.progress
            total: 1
            backgroundColor: Theme.opacity(Theme.white, 0.25)
        }
        // The style's semibold face stands for bold (setting one font field here would drop the
        // style's size).
        Row {
            spacing: 2
            HeadingXS {
                id: minutes
                text: root.minutesText
                color: Theme.primaryVexlo
                transform: Translate { id: shift }
                onTextChanged: entering.restart()

                ParallelAnimation {
                    id: entering
                    NumberAnimation { target: shift; property: "y"; from: minutes.height; to: 0; duration: 350 }
                    NumberAnimation { target: minutes; property: "opacity"; from: 0; to: 1; duration: 350 }
                }
            }
            HeadingXS { text: "/"; color: Theme.mutedText }
            HeadingXS { text: root.goalText; color: Theme.mutedText }
        }
    }
}
