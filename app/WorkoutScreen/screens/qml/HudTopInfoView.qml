import QtQuick
import VexloDezedozUI
import VexloComponents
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
            PointsView {
                id: flourish
                objectName: "pointsFlourish"
                anchors.right: parent.right
                anchors.rightMargin: -root.metrics.flourishOffsetX
                anchors.verticalCenter: parent.verticalCenter
                // Waits below its place, enters from the bottom while fading in, leaves towards
                // the top while fading out.
                anchors.verticalCenterOffset: 48
                points: 50
                font: root.tileFont
                color: Theme.primaryVexlo
                opacity: 0
                Accessible.ignored: !root.hud.showPoints
                states: State {
                    name: "shown"
                    when: root.hud.showPoints
                    PropertyChanges {
                        target: flourish
                        opacity: 1
                        anchors.verticalCenterOffset: 16
                    }
                }
                transitions: [
                    Transition {
                        to: "shown"
                        NumberAnimation {
                            targets: flourish
                            properties: "opacity,anchors.verticalCenterOffset"
                            duration: 350
                            easing.type: Easing.InOutQuad
                        }
                    },
                    Transition {
                        from: "shown"
                        SequentialAnimation {
                            ParallelAnimation {
                                NumberAnimation { target: flourish; property: "opacity"; duration: 350; easing.type: Easing.InOutQuad }
                                NumberAnimation {
                                    target: flourish
                                    property: "anchors.verticalCenterOffset"
                                    to: -16
                                    duration: 350
                                    easing.type: Easing.InOutQuad
                                }
                            }
                            PropertyAction { target: flourish; property: "anchors.verticalCenterOffset" }
                        }
                    }
                ]
            }
        }
    }
}
