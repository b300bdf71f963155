import QtQuick
import VexloDezedozUI
import VexloWorkoutScreen

// The next block's announcement: slides in from 384 points right of its place to 16 points left
// of it (0.7 s, ease-in-out) while the block timeline announces a block, and out towards the
// trailing edge the same way when the announcement ends, still showing the block it announced;
// a replaced block shows in place; the next announcement starts from the same place, and a tile
// made while a block is announced enters the same way.
Item {
    id: root

    required property InGameHudModel hud
    // Away until the tile is complete: the entry is a change the motion below animates.
    property real offsetInfo: 400

    objectName: "infoNextZoneView"
    visible: hud.hasNextBlock || offsetInfo < 400
    implicitWidth: block.implicitWidth
    implicitHeight: block.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: Localization.localizedWith("workout_next_block_accessible",
                                                [hud.nextZoneText, hud.nextDurationText,
                                                 hud.nextIntensityText, hud.nextCadenceText],
                                                Localization.revision)

    InfoBlockView {
        id: block
        objectName: "nextBlockTile"
        x: root.offsetInfo - 16
        zoneText: root.hud.nextZoneText
        zoneColor: root.hud.nextZoneColor
        durationText: root.hud.nextDurationText
        isPowerTraining: root.hud.isPowerTraining
        intensityText: root.hud.nextIntensityText
        cadenceText: root.hud.nextCadenceText
        labelHeight: root.hud.metrics.blockLabelHeight
        labelFont: Fonts.gothic(root.hud.metrics.blockLabelFontSize)
    }

    Behavior on offsetInfo {
        NumberAnimation { duration: 700; easing.type: Easing.InOutQuad }
    }
    Component.onCompleted: offsetInfo = Qt.binding(() => root.hud.hasNextBlock ? 0 : 400)
}
