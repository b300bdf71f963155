import QtQuick
import VexloDezedozUI
import VexloWorkoutScreen

// The bottom bar: the intensity tile, the class's zone graph with the rider's marker, and the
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

    // The class's zone graph with the rider's marker; it steps with the HUD, unanimated (an
    // animation would keep the window redrawing all ride long).
    InGameGraphicColorLines {
        id: graph
        objectName: "classGraph"
        hud: root.hud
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
