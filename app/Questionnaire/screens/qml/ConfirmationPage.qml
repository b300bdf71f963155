import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents
import VexloQuestionnaire

// The last page: the physical-condition statement, its confirmation and the save, which looks
// inactive (white at 60 %) until the confirmation is on; an answer that kept the save back is
// named under it.
CustomSection {
    id: root

    required property PARQScreenModel model

    objectName: "confirmationPage"
    title: "biological_data_title"

    Column {
        width: parent.width
        spacing: 16

        BodyM {
            width: parent.width
            wrapMode: Text.Wrap
            key: "ftp_phisical_condition_label_text"
            color: Theme.white
        }
        C.Switch {
            id: confirmation
            objectName: "parqConfirmation"
            width: Math.max(120, Math.min(384, parent.width))
            height: 52
            checked: root.model.isConfirmed
            font: Fonts.bodyM
            text: Localization.localized("ftp_phisical_condition_confirm_text_label", Localization.revision)
            palette.highlight: Theme.primaryVexlo
            palette.dark: Theme.primaryVexlo
            palette.windowText: Theme.white
            Accessible.name: text
            Accessible.onPressAction: root.model.isConfirmed = !root.model.isConfirmed
            onToggled: root.model.isConfirmed = checked
            contentItem: Text {
                leftPadding: confirmation.indicator.width + confirmation.spacing
                text: confirmation.text
                font: confirmation.font
                color: Theme.white
                wrapMode: Text.Wrap
                verticalAlignment: Text.AlignVCenter
            }
        }
        Item { width: 1; height: 0 }
        VexloButton {
            objectName: "parqSave"
            key: "save_and_continue_tittle_button"
            look: root.model.isConfirmed ? ButtonLooks.primary
                                         : ButtonLooks.solid(Theme.opacity(Theme.white, 0.6), Theme.white, Fonts.bodyL)
            onClicked: root.model.save()
        }
        BodyM {
            objectName: "parqMissingAnswer"
            visible: root.model.missingAnswer.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            key: root.model.missingAnswer
            color: Theme.error
        }
    }
}
