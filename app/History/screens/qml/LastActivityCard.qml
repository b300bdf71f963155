import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents
import VexloHistory

// One of the dashboard's last activities: a card with a white outline whose whole area is one
// button. Inside, 16 from every edge and 16 apart: the class name (one line, shrinking to 0.9 of
// its size before it is cut) with the points pushed to the trailing edge, the start (200 wide)
// beside the duration, and the route line, 20 high, across the bottom.
CustomFocusButton {
    id: root

    property string nameClass: ""
    property string pointsText: ""
    property bool hasPoints: false
    property string startText: ""
    property bool hasStart: false
    property string durationText: ""
    property bool hasDuration: false
    property string routeLine: ""
    property bool hasRouteLine: false

    objectName: "lastActivityCard"
    colorLineNotFocused: Theme.white
    cornerRadius: 8
    Accessible.role: Accessible.Button
    Accessible.name: Localization.localizedWith("last_activity_card_accessible",
        [nameClass, startText, durationText, hasPoints ? pointsText : "0"], Localization.revision)

    contentItem: Item {
        implicitWidth: content.implicitWidth + 32
        implicitHeight: content.implicitHeight + 32

        // The card's ground, inside the outline; a press shows the button's own fill.
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: root.cornerRadius - 1
            color: Theme.secondaryVexlo
            visible: !root.down
        }

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: 16
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                HeadingXS {
                    objectName: "lastActivityName"
                    Layout.fillWidth: true
                    text: root.nameClass
                    color: Theme.white
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    fontSizeMode: Text.HorizontalFit
                    minimumPointSize: font.pointSize * 0.9
                    minimumPixelSize: font.pixelSize * 0.9
                }
                Item { Layout.minimumWidth: 4 }
                Label13 {
                    objectName: "lastActivityPoints"
                    visible: root.hasPoints
                    text: root.pointsText
                    imageName: "icon-vexlo-points"
                    colorText: Theme.white
                    colorIcon: Theme.white
                    iconSize: 20
                    space: 8
                    font: Fonts.bodyS
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                Item {
                    visible: root.hasStart
                    Layout.preferredWidth: 200
                    implicitHeight: start.implicitHeight
                    MetricValueLabel {
                        id: start
                        objectName: "lastActivityStart"
                        anchors.centerIn: parent
                        value: root.startText
                        field: "activity_startDate_label"
                        iconName: "icon-calendar"
                        spaceBetweenLineAndContent: 8
                    }
                }
                MetricValueLabel {
                    objectName: "lastActivityDuration"
                    visible: root.hasDuration
                    value: root.durationText
                    field: "activity_time_label"
                    iconName: "icon-alarm"
                    spaceBetweenLineAndContent: 8
                }
                Item { Layout.fillWidth: true }
            }
            ZoneLineGraph {
                objectName: "lastActivityRouteLine"
                visible: root.hasRouteLine
                Layout.fillWidth: true
                Layout.preferredHeight: 20
                Layout.alignment: Qt.AlignBottom
                lineWidth: 4
                polyline: root.routeLine
            }
        }
    }
}
