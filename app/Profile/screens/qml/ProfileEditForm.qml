import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents
import VexloProfile

// The profile in edit mode: the header (when the rider has an avatar address), 44 below it the
// personal data (names, birth date, gender) and the biological data (weight, weekly training,
// FTP, maximum heart rate) side by side, 32 apart. The rows of the biological data open their
// editor sheets.
ColumnLayout {
    id: root

    required property ProfileScreenModel model

    objectName: "profileEditForm"
    spacing: 44

    HeaderProfile {
        visible: root.model.hasAvatar
        Layout.topMargin: 16
        fullName: root.model.fullName
        username: root.model.storedUsername
        avatarSource: root.model.avatarSource
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: root.model.hasAvatar ? 0 : 16
        spacing: 32

        CustomSection {
            objectName: "profileDataSection"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            title: "profile_data_section_header"

            Column {
                width: parent.width
                spacing: 16

                TextFieldWithTitle {
                    objectName: "register_name_field_text"
                    width: parent.width
                    title: "register_name_field_text"
                    colorTitle: Theme.black
                    backgroundColor: Theme.white
                    value: root.model.firstname
                    onValueChanged: root.model.firstname = value
                }
                TextFieldWithTitle {
                    objectName: "register_surname_field_text"
                    width: parent.width
                    title: "register_surname_field_text"
                    colorTitle: Theme.black
                    backgroundColor: Theme.white
                    value: root.model.surname
                    onValueChanged: root.model.surname = value
                }
                BirthdayView {
                    width: parent.width
                    dateText: root.model.birthdayText
                    calendar: root.model.birthdayCalendar
                    onOpened: root.model.openBirthdayCalendar()
                }
                // 64 above the gender, with the column's spacing.
                Item { width: 1; height: 48 }
                GenderSelectorView {
                    objectName: "gender_selector"
                    width: parent.width
                    gender: root.model.gender
                    isEditing: root.model.isEditing
                    onChosen: (gender) => root.model.gender = gender
                }
            }
        }

        CustomSection {
            objectName: "biologicalDataSection"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            title: "biological_data_title"

            Column {
                width: parent.width
                spacing: 16

                FieldTextfield {
                    objectName: "weight_selector"
                    width: parent.width
                    title: "Weight"
                    value: root.model.weightRowText
                    onTapped: root.model.showSheet(ProfileScreenModel.Weight)
                }
                FieldTextfield {
                    objectName: "hours_selector"
                    width: parent.width
                    title: "profile_week_activity_title_textfield_text"
                    value: Localization.localized(root.model.hoursKey, Localization.revision)
                    onTapped: root.model.showSheet(ProfileScreenModel.Hours)
                }
                FieldTextfield {
                    objectName: "ftp_selector"
                    width: parent.width
                    title: "profile_FTP"
                    value: root.model.ftpRowText
                    onTapped: root.model.showSheet(ProfileScreenModel.Ftp)
                }
                FieldTextfield {
                    objectName: "fcMax_selector"
                    width: parent.width
                    title: "profile_FCMAX"
                    value: root.model.fcMaxRowText
                    onTapped: root.model.showSheet(ProfileScreenModel.FcMax)
                }
            }
        }
    }
}
