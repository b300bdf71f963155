import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloCalendar

// The calendar picker: the header (month and year of the date, a chevron that turns down while
// the month and year editor is open) over the day grid or the editor. Between 120 and 384 wide
// (280 when free), as tall as its content. Drawn for a light surface: the secondary colour marks
// texts, outlines and the picked cell.
ColumnLayout {
    id: root

    required property CustomCalendarModel model

    objectName: "customCalendar"
    spacing: 16
    implicitWidth: 280
    Layout.minimumWidth: 120
    Layout.maximumWidth: 384

    // The header: pressing it opens or closes the month and year editor.
    C.AbstractButton {
        id: header
        objectName: "calendarHeader"
        Layout.leftMargin: 4
        Layout.preferredHeight: 24 + 16
        padding: 8
        text: root.model.headerMonth + " " + root.model.headerYear
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: root.model.showMonthYearEditor
        Accessible.onPressAction: root.model.toggleMonthYearEditor()
        onClicked: root.model.toggleMonthYearEditor()
        contentItem: Row {
            spacing: 4
            Text {
                objectName: "calendarHeaderMonth"
                text: root.model.headerMonth
                font: Fonts.bodyM
                color: Theme.secondaryVexlo
                rightPadding: 4
            }
            Text {
                objectName: "calendarHeaderYear"
                text: root.model.headerYear
                font: Fonts.bodyM
                color: Theme.secondaryVexlo
            }
            VexloImage {
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: -1
                width: 12
                height: 12
                name: "chevron.left"
                foregroundColor: Theme.secondaryVexlo
                // The left chevron turned to point right, or down while the editor is open.
                rotation: root.model.showMonthYearEditor ? 270 : 180
                Behavior on rotation { RotationAnimation { duration: 200 } }
            }
        }
        background: Rectangle {
            radius: 8
            color: root.model.showMonthYearEditor ? Theme.secondary10 : Theme.clear
            border.width: 1
            border.color: Theme.secondaryVexlo
        }
    }

    // The day grid.
    ColumnLayout {
        objectName: "dayCalendarSelector"
        visible: !root.model.showMonthYearEditor
        Layout.fillWidth: true
        spacing: 8

        RowLayout {
            objectName: "daysOfWeek"
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: root.model.daysOfWeek
                delegate: Text {
                    required property string modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 10
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    font: Fonts.bodyS
                    color: Theme.secondaryVexlo
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        GridLayout {
            objectName: "days"
            Layout.fillWidth: true
            columns: 7
            rowSpacing: 16
            columnSpacing: 8
            Repeater {
                model: root.model.days
                delegate: Item {
                    id: dayCell
                    required property int index
                    required property string text
                    required property bool selected
                    required property bool blank
                    required property string accessibleName
                    Layout.fillWidth: true
                    Layout.preferredWidth: 10
                    implicitHeight: 40
                    Layout.preferredHeight: Math.max(32, Math.min(40, width))

                    C.AbstractButton {
                        objectName: dayCell.blank ? "blankDay" : "day_" + dayCell.text
                        anchors.centerIn: parent
                        width: Math.max(32, Math.min(40, parent.width))
                        height: width
                        text: dayCell.blank ? "" : dayCell.text
                        Accessible.role: Accessible.Button
                        Accessible.name: dayCell.accessibleName
                        Accessible.selectable: true
                        Accessible.selected: dayCell.selected
                        Accessible.onPressAction: root.model.pressDay(dayCell.index)
                        onClicked: root.model.pressDay(dayCell.index)
                        contentItem: Text {
                            text: parent.text
                            font: Fonts.bodyL
                            color: dayCell.selected ? Theme.white : Theme.secondaryVexlo
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            radius: 8
                            color: dayCell.selected ? Theme.secondaryVexlo
                                   : parent.down ? Theme.opacity(Theme.primaryVexlo, 0.8) : Theme.clear
                            border.width: 1
                            border.color: Theme.secondaryVexlo
                        }
                    }
                }
            }
        }
    }

    // The month and year editor: a segmented control over the month grid or the year grid.
    ColumnLayout {
        objectName: "monthYearCalendar"
        visible: root.model.showMonthYearEditor
        Layout.fillWidth: true
        spacing: 32

        Row {
            objectName: "monthYearPicker"
            Layout.alignment: Qt.AlignHCenter
            Accessible.role: Accessible.PageTabList
            Accessible.name: Localization.localized("Select month & year", Localization.revision)
            Repeater {
                model: [CustomCalendarModel.Month, CustomCalendarModel.Year]
                delegate: C.AbstractButton {
                    required property int modelData
                    readonly property bool current: root.model.monthEditor === modelData
                    objectName: modelData === CustomCalendarModel.Month ? "monthSegment" : "yearSegment"
                    width: 112
                    height: 28
                    text: Localization.localized(modelData === CustomCalendarModel.Month ? "month" : "year",
                                                 Localization.revision)
                    Accessible.role: Accessible.PageTab
                    Accessible.name: text
                    Accessible.selectable: true
                    Accessible.selected: current
                    Accessible.onPressAction: root.model.setMonthEditor(modelData)
                    onClicked: root.model.setMonthEditor(modelData)
                    contentItem: Text {
                        text: parent.text
                        font: Fonts.bodyS
                        color: Theme.black
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: 6
                        color: parent.current ? Theme.white : Theme.segmentFill
                        border.width: 1
                        border.color: Theme.segmentLine
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            height: 1
            color: Theme.segmentLine
        }

        Item {
            objectName: "monthYearGrid"
            Layout.fillWidth: true
            Layout.preferredHeight: 156
            clip: true

            GridLayout {
                objectName: "monthSelector"
                visible: root.model.monthEditor === CustomCalendarModel.Month
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                columns: 3
                rowSpacing: 4
                columnSpacing: 8
                Repeater {
                    model: root.model.months
                    delegate: Item {
                        required property int index
                        required property string text
                        required property bool selected
                        Layout.fillWidth: true
                        Layout.preferredWidth: 10
                        implicitHeight: 32
                        CalendarCell {
                            anchors.fill: parent
                            text: parent.text
                            selected: parent.selected
                            onPicked: root.model.pickMonth(parent.index)
                        }
                    }
                }
            }

            GridView {
                id: yearList
                objectName: "yearsSelector"
                visible: root.model.monthEditor === CustomCalendarModel.Year
                anchors.fill: parent
                clip: true
                model: root.model.years
                cellWidth: width / 3
                cellHeight: 40
                boundsBehavior: Flickable.StopAtBounds
                delegate: Item {
                    required property int index
                    required property string text
                    required property bool selected
                    width: yearList.cellWidth
                    height: yearList.cellHeight
                    CalendarCell {
                        anchors.fill: parent
                        anchors.margins: 4
                        text: parent.text
                        selected: parent.selected
                        onPicked: root.model.pickYear(parent.index)
                    }
                }
                // Each showing of the year grid brings the date's year to its middle, once laid out.
                function showDateYear() {
                    if (visible && width > 0 && root.model.yearScrollIndex >= 0)
                        positionViewAtIndex(root.model.yearScrollIndex, GridView.Center)
                }
                onVisibleChanged: Qt.callLater(showDateYear)
                onWidthChanged: Qt.callLater(showDateYear)
                Component.onCompleted: Qt.callLater(showDateYear)
            }
        }
    }
}
