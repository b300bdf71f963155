import QtQuick
import VexloDezedozUI
import VexloWorkoutScreen

// The top bar: calories, heart rate and distance on the leading side; the remaining time and the
// points (with the fifty-point flourish) on the trailing side. Empty while the menu is open.
Item {
    id: root

    required property InGameHudModel hud
    /// The in-game menu is open.
    property bool menuOpen: false
    readonly property hudMetrics metrics: hud.metrics
    readonly property font tileFont: Fonts.gothic(metrics.topTileFontSize)

    objectName: "hudTopInfoView"
    visible: !menuOpen
    implicitHeight: Math.max(leading.height, trailing.height) + 2 * metrics.topVerticalPadding

    Column {
        id: leading
        x: root.metrics.topHorizontalPadding
        y: root.metrics.topVerticalPadding
        spacing: root.metrics.topColumnSpacing

        InGameValueTile {
            objectName: "caloriesTile"
            value: root.hud.caloriesText
            iconName: "icon-calories"
            tileHeight: root.metrics.topTileHeight
            spacing: root.metrics.topTileSpacing
            font: root.tileFont
            accessibleKey: "workout_hud_calories_accessible"
        }
        InGameValueTile {
            objectName: "heartRateTile"
            visible: root.hud.showHeartRateTile
            value: root.hud.heartRateText
            iconName: "icon-heartrate"
            tileHeight: root.metrics.topTileHeight
            spacing: root.metrics.topTileSpacing
            font: root.tileFont
            accessibleKey: "workout_hud_heartrate_accessible"
        }
        InGameValueTile {
            objectName: "distanceTile"
            visible: root.hud.showDistanceTile
            value: root.hud.distanceText
            unitCaption: root.hud.distanceUnit
            iconName: "icon-distance"
            tileHeight: root.metrics.topTileHeight
            spacing: root.metrics.topTileSpacing
            font: root.tileFont
            accessibleKey: "workout_hud_distance_accessible"
        }
    }

    Column {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: root.metrics.topHorizontalPadding
        y: root.metrics.topVerticalPadding
        spacing: root.metrics.topColumnSpacing

        CountDownInGameView {
            anchors.right: parent.right
            time: root.hud.remainingTimeText
            tileHeight: root.metrics.topTileHeight
            spacing: root.metrics.topTileSpacing
            font: root.tileFont
        }
        Item {
            anchors.right: parent.right
            width: points.width
            height: points.height

            InGameValueTile {
                id: points
                objectName: "pointsTile"
                mirrored: true
                highlighted: root.hud.showPoints
                value: root.hud.pointsText
                iconName: "icon-vexlo-points"
                tileHeight: root.metrics.topTileHeight
                spacing: root.metrics.topTileSpacing
                font: root.tileFont
                accessibleKey: "workout_hud_points_accessible"
            }
            Text {
                id: flourish
                objectName: "pointsFlourish"
                anchors.right: parent.right
                anchors.rightMargin: -root.metrics.flourishOffsetX
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: root.hud.showPoints ? 16 : 48
                text: Localization.localizedWith("workout_hud_points_flourish", [50], Localization.revision)
                font: root.tileFont
                color: Theme.primaryVexlo
                opacity: root.hud.showPoints ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }
                Behavior on anchors.verticalCenterOffset { SpringAnimation { spring: 3; damping: 0.8 } }
            }
        }
    }
}
