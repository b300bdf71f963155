import QtQuick
import VexloDezedozUI
import VexloWorkoutScreen

// The next block's announcement: slides in from 384 points right of its place to 16 points left
// of it (0.7 s, ease-in-out) while the block timeline announces a block; a replaced block shows in
// place; the next announcement starts from the same place.
Item {
    id: root

    required property InGameScreenModel model
    property real offsetInfo: 400

    objectName: "infoNextZoneView"
    visible: model.hasNextBlock
    implicitWidth: block.implicitWidth
    implicitHeight: block.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: Localization.localizedWith("workout_next_block_accessible",
                                                [model.nextZoneText, model.nextDurationText,
                                                 model.nextIntensityText, model.nextCadenceText],
                                                Localization.revision)

    InfoBlockView {
        id: block
        x: root.offsetInfo - 16
        zoneText: root.model.nextZoneText
        zoneColor: root.model.nextZoneColor
        durationText: root.model.nextDurationText
        isPowerTraining: root.model.isPowerTraining
        intensityText: root.model.nextIntensityText
        cadenceText: root.model.nextCadenceText
        labelHeight: root.model.metrics.blockLabelHeight
        labelFont: Fonts.gothic(root.model.metrics.blockLabelFontSize)
    }

    Behavior on offsetInfo {
        id: slide
        NumberAnimation { duration: 700; easing.type: Easing.InOutQuad }
    }

    function follow() {
        if (model.hasNextBlock) {
            offsetInfo = 0
        } else {
            slide.enabled = false
            offsetInfo = 400
            slide.enabled = true
        }
    }
    Connections {
        target: root.model
        function onNextBlockChanged() { root.follow() }
    }
    Component.onCompleted: follow()
}
