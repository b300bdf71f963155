import QtQuick
import VexloDezedozUI
import VexloCalendar

// The picker alone on the light surface it is drawn for, for its pictures.
Rectangle {
    id: root

    required property CustomCalendarModel model

    objectName: "calendarPreview"
    implicitWidth: 360
    implicitHeight: 420
    color: Theme.secondaryVexlo

    Rectangle {
        anchors.fill: parent
        anchors.margins: 16
        radius: 12
        color: Theme.white

        CustomCalendar {
            x: 24
            y: 24
            width: parent.width - 48
            model: root.model
        }
    }
}
