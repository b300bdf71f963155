import QtQuick
import VexloDezedozUI
import VexloWorkoutScreen

// The bottom bar: the intensity tile, the class's graph slot with the rider's progress, and the
// cadence tile; a tile narrows to 120 points while its device is away.
Item {
    id: root

    required property InGameHudModel hud
    readonly property hudMetrics metrics: hud.metrics

    objectName: "hudBottomInfoView"
    implicitHeight: Math.max(hud.intensityTile.tileHeight, metrics.graphHeight) + 2 * metrics.bottomVerticalMargin

    IntensityField {
        id: intensity
        objectName: "intensityTile"
        tile: root.hud.intensityTile
        accessibleKey: root.hud.isPowerTraining ? "workout_hud_power_accessible" : "workout_hud_heartrate_accessible"
        x: root.metrics.bottomOuterMargin
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.metrics.bottomVerticalMargin
        width: root.hud.intensityTileWidth
    }

    // The slot of the class's zone graph; until it exists, a line shows how far the ride has come.
    // It moves a fraction of a point a second: it steps with the HUD, unanimated (an animation
    // would keep the window redrawing all ride long).
    Item {
        id: graph
        objectName: "classGraph"
        anchors.left: intensity.right
        anchors.right: cadence.left
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.metrics.bottomVerticalMargin
        height: root.metrics.graphHeight
        Accessible.role: Accessible.ProgressBar
        Accessible.name: Localization.localizedWith("workout_hud_progress_accessible",
                                                    [root.hud.remainingTimeText], Localization.revision)

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 4
            radius: 2
            color: Theme.opacity(Theme.white, 0.25)
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width * root.hud.classProgress
            height: 4
            radius: 2
            color: root.hud.currentZoneColor
        }
    }

    IntensityField {
        id: cadence
        objectName: "cadenceTile"
        tile: root.hud.cadenceTile
        trailing: true
        accessibleKey: "workout_hud_cadence_accessible"
        anchors.right: parent.right
        anchors.rightMargin: root.metrics.bottomOuterMargin
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.metrics.bottomVerticalMargin
        width: root.hud.cadenceTileWidth
    }
}
