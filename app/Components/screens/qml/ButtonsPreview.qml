import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents
import VexloComponents as App

// The app's buttons and styles in each of their states, for looking at them and for the
// preview's picture.
Rectangle {
    objectName: "buttonsPreview"
    implicitWidth: 1000
    implicitHeight: 380
    color: Theme.secondaryVexlo

    component Caption: VexloText { color: Theme.white; font: Fonts.bodyXS }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 32
        columns: 4
        columnSpacing: 32
        rowSpacing: 16

        Caption { text: "Edit: viewing" }
        Caption { text: "Edit: viewing, pressed" }
        Caption { text: "Edit: editing" }
        Caption { text: "Edit: editing, pressed" }
        EditButton { secondText: "cancel" }
        EditButton { secondText: "cancel"; down: true }
        EditButton { secondText: "cancel"; isEditing: true }
        EditButton { secondText: "cancel"; isEditing: true; down: true }

        Caption { text: "Long press: idle" }
        Caption { text: "Long press: held" }
        Caption { text: "Outline toggle: off / on" }
        Caption { text: "Toolbar items: off, on, on pressed" }
        App.LongPressButtonType1 { text: "Hold to end" }
        App.LongPressButtonType1 {
            text: "Hold to end"
            Component.onCompleted: gesture.press(10, 10)
        }
        Row {
            spacing: 16
            PrimaryButtonOutline { key: "Filters"; iconName: "arrow.up.arrow.down" }
            PrimaryButtonOutline { key: "Filters"; iconName: "arrow.up.arrow.down"; isSelected: true }
        }
        Row {
            spacing: 16
            PrimaryOutlineButtonToolbarItem { iconName: "arrow.up"; accessibleKey: "Ascending" }
            PrimaryOutlineButtonToolbarItem { iconName: "arrow.down"; accessibleKey: "Descending"; selected: true }
            PrimaryOutlineButtonToolbarItem { iconName: "arrow.down"; accessibleKey: "Descending"; selected: true; down: true }
            VEXLOMenuToolbarItemStyle { iconName: "arrow.up.arrow.down"; accessibleKey: "Sort" }
        }

        Caption { text: "Check labels: chosen, not chosen"; Layout.columnSpan: 2 }
        Caption { text: "Outline box: padding 12, radius 8"; Layout.columnSpan: 2 }
        Column {
            Layout.columnSpan: 2
            Layout.preferredWidth: 360
            spacing: 8
            CheckLabelStyle { width: parent.width; title: "Newest first"; iconName: "arrow.down"; isChecked: true }
            CheckLabelStyle { width: parent.width; title: "Duration"; iconName: "arrow.up.arrow.down" }
        }
        OutlineStyle {
            Layout.columnSpan: 2
            horizontalPadding: 12
            radius: 8
            strokeColor: Theme.white
            Text { width: 100; text: "100 points"; color: Theme.white; font: Fonts.bodyM }
        }

        Item { Layout.fillHeight: true; Layout.columnSpan: 4 }
    }
}
