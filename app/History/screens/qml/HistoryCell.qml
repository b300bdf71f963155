import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents

// One past activity: the class, when it was ridden, how long and the points, and its route line
// (20 high) when it has one; a tick in edit mode, an upload button while it is not uploaded. A
// click activates it (opens, or ticks).
Rectangle {
    id: root

    property string cellTitle: ""
    property string cellDate: ""
    property string cellDuration: ""
    property string cellPoints: ""
    property bool isUploaded: true
    property bool isSelected: false
    property bool isEdit: false
    property string cellRouteLine: ""
    property bool showsRouteLine: false
    signal activated()
    signal uploadRequested()

    objectName: "historyCell"
    radius: 8
    color: Theme.opacity(Theme.white, 0.06)
    border.width: isSelected ? 2 : 0
    border.color: Theme.primaryVexlo

    Accessible.role: isEdit ? Accessible.CheckBox : Accessible.Button
    Accessible.name: Localization.localizedWith("history_cell_accessible",
        [cellTitle, cellDate, cellDuration, cellPoints], Localization.revision)
    Accessible.checkable: isEdit
    Accessible.checked: isSelected
    Accessible.onPressAction: root.activated()
    Accessible.onToggleAction: root.activated()

    MouseArea {
        anchors.fill: parent
        onClicked: root.activated()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            HeadingXS {
                Layout.fillWidth: true
                text: root.cellTitle
                color: Theme.white
                elide: Text.ElideRight
            }
            VexloImage {
                visible: root.isEdit
                width: 24
                height: 24
                name: root.isSelected ? "checkmark.square.fill" : "square"
                foregroundColor: Theme.primaryVexlo
            }
        }
        RowLayout {
            spacing: 24
            Label13 { imageName: "icon-calendar"; text: root.cellDate; iconSize: 16; colorIcon: Theme.opacity(Theme.white, 0.6) }
            Label13 {
                visible: root.cellDuration.length > 0
                imageName: "icon-alarm"
                text: root.cellDuration
                iconSize: 16
                colorIcon: Theme.opacity(Theme.white, 0.6)
            }
            Label13 { imageName: "icon-vexlo-points"; text: root.cellPoints; iconSize: 16; colorIcon: Theme.primaryVexlo }
        }
        Item { Layout.fillHeight: true; visible: routeLine.visible }
        ZoneLineGraph {
            id: routeLine
            objectName: "historyCellRouteLine"
            visible: root.showsRouteLine
            Layout.fillWidth: true
            Layout.preferredHeight: 20
            lineWidth: 4
            polyline: root.cellRouteLine
        }
        VexloButton {
            objectName: "historyCellUpload"
            visible: !root.isUploaded && !root.isEdit
            maxWidth: undefined
            fixedHeight: 32
            look: ButtonLooks.solid(Theme.white, Theme.secondaryVexlo, Fonts.bodyM)
            key: "activity_upload_button"
            onClicked: root.uploadRequested()
        }
    }
}
