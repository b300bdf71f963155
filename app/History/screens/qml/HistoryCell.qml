import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents

// One past activity, one button outlined in white: a tick in edit mode, the activity, and an upload
// button while it is not uploaded, 16 apart and padded 8. The activity is a one-line row in list
// mode (the class 220 wide, a divider, the route line, the figure 80 wide between two spacers, a
// divider, the start 220 wide) and a card in the grid (the class with the figure at the row's end,
// the start below, the route line at the bottom, 16 apart and padded 16). A click activates it
// (ticks it in edit mode, else opens it); the upload button takes its own clicks.
CustomFocusButton {
    id: root

    property string cellTitle: ""
    property string cellDate: ""
    property string cellDuration: ""
    property string cellPoints: ""
    property bool isUploaded: true
    property bool isSelected: false
    property bool isEdit: false
    property bool modeList: false
    property string cellRouteLine: ""
    property bool showsRouteLine: false
    signal activated()
    signal uploadRequested()

    objectName: "historyCell"
    colorLineNotFocused: Theme.white
    cornerRadius: 8

    // A button in both modes (assistive clients keep a control's first role); in edit mode it is
    // checkable and says whether it is ticked.
    Accessible.name: Localization.localizedWith("history_cell_accessible",
        [cellTitle, cellDate, cellDuration, cellPoints], Localization.revision)
    Accessible.checkable: isEdit
    Accessible.checked: isSelected
    Accessible.onToggleAction: root.activated()
    onClicked: root.activated()

    contentItem: Rectangle {
        implicitWidth: frame.implicitWidth + 16
        implicitHeight: frame.implicitHeight + 16
        color: Theme.secondaryVexlo
        scale: root.contentScale

        RowLayout {
            id: frame
            anchors.fill: parent
            anchors.margins: 8
            spacing: 16

            VexloImage {
                objectName: "historyCellCheckBox"
                visible: root.isEdit
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                name: root.isSelected ? "checkmark.square.fill" : "square"
                foregroundColor: Theme.white
            }

            // The grid card.
            ColumnLayout {
                objectName: "historyCellCard"
                visible: !root.modeList
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignLeft | Qt.AlignTop
                Layout.margins: 16
                spacing: 16
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    HeadingXS {
                        Layout.fillWidth: true
                        text: root.cellTitle
                        color: Theme.white
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        wrapMode: Text.NoWrap
                    }
                    Label13 {
                        visible: root.cellPoints.length > 0
                        imageName: "icon-vexlo-points"
                        text: root.cellPoints
                        iconSize: 24
                        space: 8
                        font: Fonts.bodyM
                    }
                }
                BodyM {
                    text: root.cellDate
                    color: Theme.white
                    maximumLineCount: 1
                }
                ZoneLineGraph {
                    objectName: "historyCellRouteLine"
                    visible: root.showsRouteLine
                    Layout.fillWidth: true
                    Layout.preferredHeight: 20
                    lineWidth: 4
                    polyline: root.cellRouteLine
                }
            }

            // The list row.
            RowLayout {
                objectName: "historyCellRow"
                visible: root.modeList
                Layout.fillWidth: true
                Layout.margins: 16
                spacing: 16
                Heading3XS {
                    Layout.preferredWidth: 220
                    Layout.maximumWidth: 220
                    text: root.cellTitle
                    color: Theme.white
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    // Shrinks to 0.6 of its size before it is cut.
                    fontSizeMode: Text.HorizontalFit
                    minimumPointSize: font.pointSize * 0.6
                    minimumPixelSize: font.pixelSize * 0.6
                }
                CustomDivider { Layout.fillHeight: true; lineColor: Theme.opacity(Theme.white, 0.25) }
                ZoneLineGraph {
                    visible: root.showsRouteLine
                    Layout.minimumWidth: 0
                    Layout.preferredWidth: 384
                    Layout.maximumWidth: 384
                    Layout.preferredHeight: 20
                    Layout.alignment: Qt.AlignVCenter
                    lineWidth: 4
                    polyline: root.cellRouteLine
                }
                Item { Layout.fillWidth: true }
                Item {
                    Layout.preferredWidth: 80
                    Layout.maximumWidth: 80
                    implicitHeight: rowFigure.implicitHeight
                    Label13 {
                        id: rowFigure
                        visible: root.cellPoints.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        imageName: "icon-vexlo-points"
                        text: root.cellPoints
                        iconSize: 24
                        space: 8
                        font: Fonts.bodyM
                    }
                }
                Item { Layout.fillWidth: true }
                CustomDivider { Layout.fillHeight: true; lineColor: Theme.opacity(Theme.white, 0.25) }
                BodyM {
                    Layout.preferredWidth: 220
                    Layout.maximumWidth: 220
                    text: root.cellDate
                    color: Theme.white
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }

            // The upload button, 24 square, while the activity waits for its upload.
            Item {
                objectName: "historyCellUpload"
                visible: !root.isUploaded
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                VexloImage {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    name: "icloud.and.arrow.up"
                    foregroundColor: Theme.zone4
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.uploadRequested()
                }
                Accessible.role: Accessible.Button
                Accessible.name: Localization.localized("activity_upload_button", Localization.revision)
                Accessible.onPressAction: root.uploadRequested()
            }
        }
    }
}
