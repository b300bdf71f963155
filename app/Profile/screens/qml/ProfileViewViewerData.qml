import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents
import VexloProfile

// The profile read-only (desktop layout): the header when the rider has an avatar address, then
// the personal data and the biological data side by side, 32 apart, each a titled column of rows
// closed by a line; the account buttons (`footer`) below the biological rows.
ColumnLayout {
    id: root

    required property ProfileScreenModel model
    property real horizontalPadding: 0
    default property alias footer: footerHolder.data

    objectName: "profileViewerData"
    spacing: 32

    HeaderProfile {
        visible: root.model.hasAvatar
        enabled: root.model.isEditing
        Layout.leftMargin: root.horizontalPadding
        fullName: root.model.fullName
        username: root.model.storedUsername
        avatarSource: root.model.avatarSource
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 32

        CustomSection {
            objectName: "personalDataSection"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            title: "profile_data_section_header"
            horizontalPadding: root.horizontalPadding
            Column {
                width: parent.width
                HorizontalFieldValue { width: parent.width; field: "register_name_field_text"; value: root.model.storedFirstName; horizontalPadding: root.horizontalPadding }
                HorizontalFieldValue { width: parent.width; field: "register_surname_field_text"; value: root.model.storedSurname; horizontalPadding: root.horizontalPadding }
                HorizontalFieldValue { width: parent.width; field: "profile_birthday_title_label_text"; value: root.model.storedBirthdayText; horizontalPadding: root.horizontalPadding }
                HorizontalFieldValue {
                    width: parent.width
                    field: "Gender"
                    value: Localization.localized(root.model.storedGenderKey, Localization.revision)
                    horizontalPadding: root.horizontalPadding
                }
                CustomDivider { width: parent.width; lineColor: Theme.zone1 }
            }
        }

        CustomSection {
            objectName: "biologicalDataSection"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            title: "biological_data_title"
            horizontalPadding: root.horizontalPadding
            Column {
                width: parent.width
                HorizontalFieldValue { width: parent.width; field: "Weight"; value: root.model.weightDisplayText; horizontalPadding: root.horizontalPadding }
                HorizontalFieldValue {
                    width: parent.width
                    field: "profile_week_activity_title_textfield_text"
                    value: Localization.localized(root.model.hoursKey, Localization.revision)
                    horizontalPadding: root.horizontalPadding
                }
                HorizontalFieldValue { width: parent.width; field: "profile_FTP"; value: root.model.ftpRowText; horizontalPadding: root.horizontalPadding }
                HorizontalFieldValue {
                    width: parent.width
                    field: "profile_FCMAX"
                    value: root.model.fcMaxRowText
                    horizontalPadding: root.horizontalPadding
                }
                CustomDivider { width: parent.width; lineColor: Theme.zone1 }
                // The footer, 32 below the closing line.
                Column {
                    id: footerHolder
                    width: parent.width
                    topPadding: 32
                }
            }
        }
    }
}
