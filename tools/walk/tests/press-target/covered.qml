import QtQuick
import QtQuick.Controls.Basic

// Two buttons and a sheet over the second, as the program's sheets cover what is under them; each
// press (the accessibility press action, as the program's controls answer it) is counted in a
// label the test reads.
Window {
    id: root

    property int reachablePresses: 0
    property int coveredPresses: 0

    width: 800
    height: 600
    visible: true
    title: "walk press target"

    Column {
        x: 40
        y: 40
        spacing: 20

        Button {
            text: "Reachable"
            Accessible.name: text
            Accessible.onPressAction: root.reachablePresses += 1
        }
        Text {
            text: "reachable " + root.reachablePresses + ", covered " + root.coveredPresses
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Button {
            text: "Open the sheet"
            Accessible.name: text
            Accessible.onPressAction: sheet.open()
        }
    }

    Button {
        x: 440
        y: 300
        text: "Covered"
        Accessible.name: text
        Accessible.onPressAction: root.coveredPresses += 1
    }

    Dialog {
        id: sheet

        x: 400
        y: 200
        width: 360
        height: 360
        title: "Sheet"
        modal: true
        visible: true
        closePolicy: Popup.NoAutoClose

        Button {
            text: "Close the sheet"
            Accessible.name: text
            Accessible.onPressAction: sheet.close()
        }
    }
}
