import QtQuick
import VexloDezedozUI
import VexloWorkoutScreen

// The in-game menu beside the ride: the class's title, the live figures (three rows of two),
// the devices button, the ERG selector, the gear buttons while manual gears are on, and at the
// bottom the end and play/pause buttons; a black panel, 420 wide, 32 inside its edges.
Rectangle {
    id: root

    required property MenuInGameHudModel menu
    required property InGameSessionModel session
    signal devicesRequested()

    objectName: "menuInGameHud"
    width: 420
    radius: 8
    color: Theme.opacity(Theme.black, 0.8)
    // The space bar presses the menu's button the rider reached with the keyboard, not the play
    // and pause key; a button that took the focus from a click leaves it to play and pause.
    Keys.onShortcutOverride: event => {
        const focused = root.Window.activeFocusItem
        event.accepted = event.key === Qt.Key_Space && focused !== null && focused.visualFocus === true
    }

    component MetricRow: Row {
        id: row
        property list<menuMetricItem> cells
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        // By count, so the cells are made once and follow their figures: a Repeater over the
        // list itself would make every cell anew each second.
        Repeater {
            model: row.cells.length
            delegate: VerticalFieldValueLabel13 {
                required property int index
                readonly property menuMetricItem cell: row.cells[index]
                width: 170
                value: cell.value
                field: cell.field
                iconName: cell.iconName
                heightComponent: cell.heightComponent
                fieldColor: Theme.opacity(Theme.white, 0.5)
                spaceBetweenLineAndContent: 16
                Accessible.role: Accessible.StaticText
                Accessible.name: Localization.localizedWith("workout_menu_metric_accessible", [Localization.localized(cell.field, Localization.revision), cell.value], Localization.revision)
            }
        }
    }

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 32
        spacing: 24

        Text {
            objectName: "menuClassTitle"
            width: parent.width
            text: root.menu.classTitle
            font: Fonts.headingS
            color: Theme.white
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Column {
            objectName: "menuMetricsGrid"
            width: parent.width
            spacing: 16
            MetricRow { cells: root.menu.timeMetrics }
            MetricRow { cells: root.menu.energyMetrics }
            MetricRow { cells: root.menu.pointsMetrics }
        }
        VexloButton {
            objectName: "menuDevicesButton"
            anchors.horizontalCenter: parent.horizontalCenter
            maxWidth: parent.width
            key: "TABBAR.TITLE.LISTDEVICE"
            look: ButtonLooks.outlineWhite
            Accessible.name: text
            onClicked: root.devicesRequested()
        }
        ButtonAutoERGOnOff {
            width: parent.width
            menu: root.menu
        }
        GearButtonsView {
            visible: root.menu.showGearButtons
            anchors.horizontalCenter: parent.horizontalCenter
            menu: root.menu
        }
    }

    // The workout buttons at the bottom, whatever stands above them.
    Row {
        objectName: "menuWorkoutButtons"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 32
        spacing: 16
        VexloButton {
            objectName: "endWorkoutButton"
            maxWidth: (parent.width - 16) / 2
            look: ButtonLooks.outlineRed
            key: "PLAYER.BTN.CLOSE.TEXT"
            Accessible.name: text
            onClicked: root.session.requestClose()
        }
        PlayAndPauseButton {
            maxWidth: (parent.width - 16) / 2
            isPlaying: root.session.isPlaying
            onToggled: root.session.togglePlay()
        }
    }
}
