import QtQuick
import VexloDezedozUI
import VexloWorkoutScreen

// The top bar: calories, heart rate and distance on the leading side; the remaining time and the
// points (with the fifty-point flourish) on the trailing side. Empty while the menu is open.
Item {
    id: root

    required property InGameScreenModel model
    readonly property hudMetrics metrics: model.metrics
    readonly property font tileFont: Fonts.gothic(metrics.topTileFontSize)

    objectName: "hudTopInfoView"
    visible: !model.isPresentedSubHud
    implicitHeight: Math.max(leading.height, trailing.height) + 2 * metrics.topVerticalPadding

    Column {
        id: leading
        x: root.metrics.topHorizontalPadding
        y: root.metrics.topVerticalPadding
        spacing: root.metrics.topColumnSpacing

        InGameValueTile {
            objectName: "caloriesTile"
            value: root.model.caloriesText
            iconName: "icon-calories"
            tileHeight: root.metrics.topTileHeight
            spacing: root.metrics.topTileSpacing
            font: root.tileFont
            accessibleKey: "workout_hud_calories_accessible"
        }
        InGameValueTile {
            objectName: "heartRateTile"
            visible: root.model.showHeartRateTile
            value: root.model.heartRateText
            iconName: "icon-heartrate"
            tileHeight: root.metrics.topTileHeight
            spacing: root.metrics.topTileSpacing
            font: root.tileFont
            accessibleKey: "workout_hud_heartrate_accessible"
        }
        InGameValueTile {
            objectName: "distanceTile"
            visible: root.model.showDistanceTile
            value: root.model.distanceText
            unitCaption: root.model.distanceUnit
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
            time: root.model.remainingTimeText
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
                highlighted: root.model.showPoints
                value: root.model.pointsText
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
                anchors.verticalCenterOffset: root.model.showPoints ? 16 : 48
                text: Localization.localizedWith("workout_hud_points_flourish", [50], Localization.revision)
                font: root.tileFont
                color: Theme.primaryVexlo
                opacity: root.model.showPoints ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }
                Behavior on anchors.verticalCenterOffset { SpringAnimation { spring: 3; damping: 0.8 } }
            }
        }
    }
}
