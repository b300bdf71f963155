import QtQuick
import QtTest
import VexloWorkoutScreen
import WorkoutScreenTests

// The ride's keys act only while their control is shown and nothing stands over it: the real
// workout screen over a simulated ride, each key under each condition.
Item {
    id: scene
    width: 1600
    height: 900

    Component {
        id: windowContent
        // As the program's window content: the no-connection screen disables it.
        Item {
            id: content
            required property InGameScreenModel model
            anchors.fill: parent
            InGameView {
                anchors.fill: parent
                model: content.model
            }
        }
    }

    TestCase {
        name: "RideKeys"
        when: windowShown

        property InGameScreenModel model: null
        property Item content: null

        // Everything a key of the ride can change.
        function state() {
            return {
                menuOpen: model.isPresentedSubHud,
                debugHud: model.showsDebugHud,
                playing: model.session.isPlaying,
                gear: model.menu.currentGear,
                auto: model.menu.isAUTOActivated,
                covered: model.rideCovered,
                endQuestion: model.session.showAlertClose,
                contextMenu: findChild(content, "tvOSInGameMenu").visible
            }
        }

        function press(key) {
            if (key === "Shift+F10")
                keyClick(Qt.Key_F10, Qt.ShiftModifier)
            else if (key === "Menu")
                keyClick(Qt.Key_Menu)
            else if (key === "F12")
                keyClick(Qt.Key_F12)
            else if (key === "Space")
                keyClick(Qt.Key_Space)
            else
                keyClick(key)
            RideRig.advance(0)
        }

        // A ride with its menu open in MANUAL (so the gear buttons show) at gear 3, or in AUTO,
        // with `focused` (an object name) holding the keyboard focus, reached with Tab, or the
        // screen itself.
        function ride(auto, focused) {
            model = RideRig.ride()
            content = createTemporaryObject(windowContent, scene, { model: model })
            verify(content)
            model.menu.setAUTOActivated(auto)
            RideRig.advance(0)
            if (!auto) {
                model.menu.shiftUp()
                model.menu.shiftUp()
            }
            model.toggleSubHud()
            RideRig.advance(0)
            compare(model.menu.showGearButtons, !auto)
            const holder = focused ? findChild(content, focused) : content
            verify(holder, focused)
            holder.forceActiveFocus(Qt.TabFocusReason)
            verify(holder.activeFocus, "the focus on " + focused)
        }

        function cover(condition) {
            if (condition === "the end question") {
                model.session.requestClose()
                RideRig.advance(0)
                verify(model.session.showAlertClose)
            } else if (condition === "the failed save's alert") {
                // A ride long enough to be saved, ended and saved, and the save fails; the answer
                // closes the menu, which the rider opens again.
                RideRig.failSaving()
                RideRig.advance(300000)
                model.session.requestClose()
                RideRig.advance(0)
                model.session.closeAlert.tap(0)
                RideRig.advance(1000)
                verify(model.showSaveFailure)
                model.isPresentedSubHud = true
            } else if (condition === "the device sheet") {
                model.requestListDevices()
            } else if (condition === "the no-connection screen") {
                content.enabled = false
            }
            RideRig.advance(0)
        }

        // With the menu open and a control focused, each key acts once, on its own control.
        function test_keysActWithTheMenuOpen_data() {
            return [
                { tag: "Space on AUTO presses AUTO", key: "Space", auto: false, focused: "ergAuto",
                  changes: { auto: true } },
                { tag: "Space on MANUAL presses MANUAL", key: "Space", auto: true, focused: "ergManual",
                  changes: { auto: false } },
                { tag: "Space on Devices asks for the device list", key: "Space", auto: true,
                  focused: "menuDevicesButton", changes: { covered: true } },
                { tag: "Space on Save and close asks the end question", key: "Space", auto: true,
                  focused: "endWorkoutButton", changes: { endQuestion: true, covered: true, playing: false } },
                { tag: "Space on play and pause pauses once", key: "Space", auto: true,
                  focused: "playAndPauseButton", changes: { playing: false } },
                { tag: "Space with no button focused pauses", key: "Space", auto: true, focused: "",
                  changes: { playing: false } },
                { tag: "< closes the menu", key: "<", auto: true, focused: "ergManual",
                  changes: { menuOpen: false } },
                { tag: "F12 shows the debug overlay", key: "F12", auto: true, focused: "ergManual",
                  changes: { debugHud: true } },
                { tag: "m shifts a gear up", key: "m", auto: false, focused: "ergAuto", changes: { gear: 4 } },
                { tag: "n shifts a gear down", key: "n", auto: false, focused: "ergAuto", changes: { gear: 2 } },
                { tag: "the menu key opens the context menu", key: "Menu", auto: true, focused: "ergManual",
                  changes: { contextMenu: true } },
                { tag: "Shift+F10 opens the context menu", key: "Shift+F10", auto: true, focused: "",
                  changes: { contextMenu: true } },
            ]
        }

        function test_keysActWithTheMenuOpen(data) {
            ride(data.auto, data.focused)
            const expected = Object.assign(state(), data.changes)
            press(data.key)
            compare(JSON.stringify(state()), JSON.stringify(expected))
        }

        // A click leaves the space bar to play and pause: the clicked button takes the focus,
        // not the key, also from a button the rider had reached with the keyboard.
        function test_spaceAfterAClickPlaysAndPauses_data() {
            return [
                { tag: "a click on AUTO", auto: false, focused: "", clicked: "ergAuto", changes: { auto: true } },
                { tag: "a click on MANUAL", auto: true, focused: "", clicked: "ergManual", changes: { auto: false } },
                { tag: "a click on play and pause", auto: true, focused: "", clicked: "playAndPauseButton",
                  changes: { playing: false } },
                { tag: "a click on MANUAL after AUTO was reached with Tab", auto: true, focused: "ergAuto",
                  clicked: "ergManual", changes: { auto: false } },
            ]
        }

        function test_spaceAfterAClickPlaysAndPauses(data) {
            ride(data.auto, data.focused)
            const button = findChild(content, data.clicked)
            verify(button, data.clicked)
            const clicked = Object.assign(state(), data.changes)
            mouseClick(button)
            RideRig.advance(0)
            compare(JSON.stringify(state()), JSON.stringify(clicked))
            verify(button.activeFocus, "the click gave " + data.clicked + " the focus")
            press("Space")
            compare(JSON.stringify(state()), JSON.stringify(Object.assign(clicked, { playing: !clicked.playing })))
            press("Space")
            compare(JSON.stringify(state()), JSON.stringify(Object.assign(clicked, { playing: !clicked.playing })))
        }

        // Under anything that stands over the ride, no key changes anything: not the keys of
        // the ride, nor a focused button beneath.
        function test_keysDoNothingUnderCover_data() {
            const conditions = ["the end question", "the failed save's alert", "the device sheet",
                                "the no-connection screen"]
            const keys = ["Space", "<", "F12", "m", "n", "Menu", "Shift+F10"]
            let rows = []
            for (const condition of conditions) {
                for (const key of keys)
                    rows.push({ tag: key + " under " + condition, condition: condition, key: key })
            }
            return rows
        }

        function test_keysDoNothingUnderCover(data) {
            ride(false, "ergAuto")
            cover(data.condition)
            const before = state()
            press(data.key)
            compare(JSON.stringify(state()), JSON.stringify(before))
        }
    }
}
