import QtQuick
import VexloDezedozUI

// A training block: a header with the zone pill and the duration pill above a dark panel with the
// intensity target (power or heart rate) and the cadence target.
Column {
    id: root

    property string zoneText: ""
    property color zoneColor: Theme.white
    property string durationText: ""
    property bool isPowerTraining: true
    property string intensityText: ""
    property string cadenceText: ""
    property real labelHeight: 40
    property font labelFont: Fonts.headingXS

    spacing: 8

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 32

        Rectangle {
            width: zone.width + 4 + 16
            height: root.labelHeight + 8
            radius: 4
            color: Theme.scrim
            border.color: root.zoneColor
            border.width: 1
            Label13 {
                id: zone
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                text: root.zoneText
                imageName: "icon-arrow-forward"
                colorText: root.zoneColor
                colorIcon: root.zoneColor
                iconSize: root.labelHeight
                font: root.labelFont
            }
        }
        Rectangle {
            width: duration.width + 32
            height: root.labelHeight + 8
            radius: 4
            color: Theme.scrim
            Text {
                id: duration
                anchors.centerIn: parent
                text: root.durationText
                font: root.labelFont
                color: Theme.white
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: root.labelFont.pixelSize / 2
            }
        }
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: targets.width + 4 + 16
        height: root.labelHeight + 8
        radius: 4
        color: Theme.scrim
        Row {
            id: targets
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16
            Label13 {
                text: root.intensityText
                imageName: root.isPowerTraining ? "icon-power" : "icon-heartrate"
                colorIcon: Theme.opacity(Theme.white, 0.6)
                iconSize: root.labelHeight
                font: root.labelFont
            }
            Label13 {
                text: root.cadenceText
                imageName: "icon-cadence-rhythm"
                colorIcon: Theme.opacity(Theme.white, 0.6)
                iconSize: root.labelHeight
                font: root.labelFont
            }
        }
    }
}
