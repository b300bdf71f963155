import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloCalendar
import VexloProfile

// The birth-date field: read mode shows `dateText` in a titled field that opens the editor; edit
// mode shows the title, "Done" and the calendar picker on white. The picker writes every pick
// into the date at once; "Done" only closes. Opening asks for a new picker (`opened`), which the
// owner hands back as `calendar`.
Item {
    id: root

    required property CustomCalendarModel calendar
    property string dateText: ""
    property real maxWidthOfTextField: Infinity
    property bool isEditing: false
    signal opened()

    objectName: "birthdayView"
    implicitWidth: isEditing ? editor.implicitWidth : Math.max(120, Math.min(280, maxWidthOfTextField))
    implicitHeight: isEditing ? editor.implicitHeight : field.implicitHeight

    FieldTextfield {
        id: field
        visible: !root.isEditing
        width: Math.max(120, Math.min(root.width, root.maxWidthOfTextField))
        title: "profile_birthday_title_label_text"
        value: root.dateText
        onTapped: {
            root.opened()
            root.isEditing = true
        }
    }

    Rectangle {
        id: editor
        visible: root.isEditing
        width: root.width
        implicitWidth: column.implicitWidth + 48
        implicitHeight: column.implicitHeight + 32
        radius: 8
        color: Theme.white

        ColumnLayout {
            id: column
            x: 24
            y: 16
            width: parent.width - 48
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                BodyS {
                    key: "profile_birthday_title_label_text"
                    color: Theme.opacity(Theme.secondaryVexlo, 0.5)
                }
                Item { Layout.fillWidth: true }
                CustomFocusButton {
                    objectName: "birthdayDone"
                    key: "Done"
                    textColor: Theme.secondaryVexlo
                    colorLineNotFocused: Theme.secondaryVexlo
                    cornerRadius: 8
                    topPadding: 4
                    bottomPadding: 4
                    leftPadding: 32
                    rightPadding: 32
                    Accessible.name: text
                    onClicked: root.isEditing = false
                }
            }
            CustomCalendar {
                Layout.fillWidth: true
                Layout.maximumWidth: 384
                model: root.calendar
            }
        }
    }
}
