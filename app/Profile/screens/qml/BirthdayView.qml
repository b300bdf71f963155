import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloProfile

// The birth-date field: read mode shows `dateText` in a titled field that opens the editor; edit
// mode shows the title, "Done" and the date picker on white. Every pick is handed on at once
// (`picked`); "Done" only closes. `picker` is any component with a `current` date in and a
// `picked(date)` signal out (the calendar picker, or the plain day, month and year pickers).
Item {
    id: root

    property date birthday
    property string dateText: ""
    property real maxWidthOfTextField: Infinity
    property Component picker: BirthdayPlainPicker {}
    property bool isEditing: false
    signal picked(date value)

    objectName: "birthdayView"
    implicitWidth: isEditing ? editor.implicitWidth : Math.max(120, Math.min(280, maxWidthOfTextField))
    implicitHeight: isEditing ? editor.implicitHeight : field.implicitHeight

    FieldTextfield {
        id: field
        visible: !root.isEditing
        width: Math.max(120, Math.min(root.width, root.maxWidthOfTextField))
        title: "profile_birthday_title_label_text"
        value: root.dateText
        onTapped: root.isEditing = true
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
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: pickerLoader.implicitHeight + 16
                radius: 8
                color: Theme.secondaryVexlo
                Loader {
                    id: pickerLoader
                    x: 8
                    y: 8
                    width: parent.width - 16
                    active: root.isEditing
                    sourceComponent: root.picker
                    onLoaded: item.current = Qt.binding(() => root.birthday)
                    Connections {
                        target: pickerLoader.item
                        ignoreUnknownSignals: true
                        function onPicked(value) { root.picked(value) }
                    }
                }
            }
        }
    }
}
