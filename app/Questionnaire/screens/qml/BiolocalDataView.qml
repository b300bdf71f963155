import QtQuick
import QtQuick.Templates as T
import VexloDezedozUI
import VexloComponents
import VexloProfile
import VexloQuestionnaire

// The biological data: the birth date, the weight (its selector in a sheet) and the gender.
CustomSection {
    id: root

    required property PARQScreenModel model

    objectName: "biolocalDataView"
    title: "biological_data_title"

    Column {
        width: parent.width
        spacing: 16
        bottomPadding: 8

        BirthdayView {
            width: Math.min(parent.width, 384)
            maxWidthOfTextField: 384
            dateText: root.model.birthdayText
            calendar: root.model.birthdayCalendar
            onOpened: root.model.openBirthdayCalendar()
        }
        FieldTextfield {
            objectName: "parqWeightField"
            width: Math.min(parent.width, 384)
            title: "Weight"
            value: root.model.weightText
            onTapped: root.model.toggleWeightSelector()
        }
        GenderSelectorView {
            width: parent.width
            gender: root.model.gender
            isEditing: true
            onChosen: (gender) => root.model.gender = gender
        }
    }

    WeightSelectorView {
        parent: T.Overlay.overlay
        visible: root.model.presentModal
        selector: root.model.weightSelector
        onFinished: root.model.weightSelectorClosed()
    }
}
