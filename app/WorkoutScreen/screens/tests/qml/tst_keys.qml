import QtQuick
import QtTest
import VexloWorkoutScreen

// The ride's keys act only while their control is shown and nothing stands over it.
Item {
    id: scene
    width: 800
    height: 600

    // The in-game menu's bottom row: hidden with the menu, covered by the end question.
    Item {
        id: menu
        anchors.fill: parent

        PlayAndPauseButton {
            id: playAndPause
            property int presses: 0
            onToggled: presses += 1
        }
    }

    TestCase {
        name: "RideKeys"
        when: windowShown

        function test_spaceActsOnlyOnAShownUncoveredButton_data() {
            return [
                { tag: "the menu open", menuShown: true, covered: false, presses: 1 },
                { tag: "the menu closed", menuShown: false, covered: false, presses: 0 },
                { tag: "the end question over the menu", menuShown: true, covered: true, presses: 0 },
            ]
        }

        function test_spaceActsOnlyOnAShownUncoveredButton(data) {
            menu.visible = data.menuShown
            playAndPause.keysEnabled = !data.covered
            playAndPause.presses = 0
            scene.forceActiveFocus()
            keyClick(Qt.Key_Space)
            wait(0)
            compare(playAndPause.presses, data.presses)
        }

        function cleanup() {
            menu.visible = true
            playAndPause.keysEnabled = true
        }
    }
}
