import QtQuick
import VexloDezedozUI

// The remaining-time tile: the time, an alarm icon and a thin divider, pushed to the trailing edge.
Row {
    id: root

    property string time: ""
    property real tileHeight: 48
    property font font: Fonts.headingS

    spacing: 16
    layoutDirection: Qt.LeftToRight
    objectName: "remainingTimeTile"
    Accessible.role: Accessible.StaticText
    Accessible.name: Localization.localizedWith("workout_hud_remaining_accessible", [time], Localization.revision)

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.time
        font: root.font
        color: Theme.white
    }
    VexloImage {
        anchors.verticalCenter: parent.verticalCenter
        name: "icon-alarm"
        foregroundColor: Theme.opacity(Theme.white, 0.6)
        width: height
        height: root.tileHeight / 1.33
    }
    CustomDivider {
        lineColor: Theme.opacity(Theme.white, 0.25)
        width: 2
        height: root.tileHeight
    }
}
