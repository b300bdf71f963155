import QtQuick
import VexloDezedozUI
import VexloComponents
import VexloProfile
import VexloQuestionnaire

// The weekly training band: the bands, the chosen one written at once.
CustomSection {
    id: root

    required property PARQScreenModel model

    objectName: "weeklyHoursPage"
    title: "profile_week_activity_title_label_text"

    TrainingHoursSelector {
        id: bands
        width: parent.width
        selected: root.model.trainingHours
        onChosen: (index) => root.model.trainingHours = index
    }
    // The list writes its own selection on a choice: it follows the answer again.
    Connections {
        target: root.model
        function onTrainingHoursChanged() { bands.selected = root.model.trainingHours }
    }
}
