import QtQuick
import VexloDezedozUI
import VexloWorkoutScreen

// The next block's announcement: slides in from 384 points right of its place to 16 points left
// of it (0.7 s, ease-in-out) while the block timeline announces a block, and out towards the
// trailing edge the same way when the announcement ends; a replaced block shows in place; the
// next announcement starts from the same place.
Item {
    id: root

    required property InGameHudModel hud
    property real offsetInfo: root.hud.hasNextBlock ? 0 : 400

    objectName: "infoNextZoneView"
    visible: hud.hasNextBlock || slideMotion.running
    implicitWidth: block.implicitWidth
    implicitHeight: block.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: Localization.localizedWith("workout_next_block_accessible",
                                                [hud.nextZoneText, hud.nextDurationText,
                                                 hud.nextIntensityText, hud.nextCadenceText],
                                                Localization.revision)

    InfoBlockView {
        id: block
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
        NumberAnimation { id: slideMotion; duration: 700; easing.type: Easing.InOutQuad }
    }
}
