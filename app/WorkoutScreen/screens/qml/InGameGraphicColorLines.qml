import QtQuick
import VexloDezedozUI
import VexloComponents
import VexloWorkoutScreen

// The workout zone graph: the whole class as its zone line graph along the bottom of the strip,
// and a marker line at the rider's place in the block's colour, with the block's zone tag and
// the time left in it beside the line (after the marker up to the middle of the class, before
// it afterwards). The small style shows the time tag once, across the top.
Item {
    id: root

    required property InGameHudModel hud
    readonly property hudMetrics metrics: hud.metrics

    objectName: "zoneGraph"

    ZoneLineGraph {
        objectName: "zoneLineGraph"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: root.metrics.zoneGraphHeight
        lineWidth: root.metrics.zoneLineWidth
        polyline: root.hud.polyline
    }

    // The marker, 24 points above the strip's top edge; it steps with the HUD, unanimated.
    Item {
        id: marker
        objectName: "zoneGraphMarker"
        x: root.width * root.hud.classProgress
        y: -24
        width: root.metrics.markerLineWidth
        height: root.height

        Rectangle {
            x: 0
            y: 9
            width: root.metrics.markerLineWidth
            height: 2 * root.height - 9
            color: root.hud.currentZoneColor
        }

        Rectangle {
            objectName: "zoneTag"
            x: root.hud.zoneTagOffset
            width: root.metrics.zoneTagWidth
            height: root.metrics.tagHeight
            radius: 4
            color: Theme.opacity(Theme.black, 0.5)
            border.color: root.hud.currentZoneColor
            border.width: 2 * root.metrics.markerLineWidth
            Text {
                anchors.centerIn: parent
                text: root.hud.currentZoneText
                font: Fonts.gothic(root.metrics.tagFontSize)
                color: root.hud.currentZoneColor
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Rectangle {
            objectName: "timeTag"
            visible: !root.metrics.timeTagOnTop
            x: root.hud.timeTagOffset
            width: root.metrics.timeTagWidth
            height: root.metrics.tagHeight
            radius: 4
            color: Theme.opacity(Theme.black, 0.5)
            Text {
                anchors.centerIn: parent
                text: root.hud.blockRemainingText
                font: Fonts.gothic(root.metrics.tagFontSize)
                color: Theme.white
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Rectangle {
        objectName: "timeTagOnTop"
        visible: root.metrics.timeTagOnTop
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        width: root.metrics.timeTagWidth
        height: root.metrics.tagHeight
        radius: 4
        color: Theme.opacity(Theme.black, 0.5)
        Text {
            anchors.centerIn: parent
            text: root.hud.blockRemainingText
            font: Fonts.gothic(root.metrics.tagFontSize)
            color: Theme.white
        }
    }
}
