import QtQuick
import QtTest
import VexloDezedozUI

Item {
    id: root
    width: 900
    height: 700

    VexloButton { id: standard; y: 0; text: "Save"; look: ButtonLooks.primary }
    VexloButton { id: late; x: 400; y: 0; key: "test_late_key" }
    VexloText { id: lateText; x: 400; y: 60; key: "test_late_key" }
    VexloText { id: filledText; x: 600; y: 60; key: "test_filled_key"; arguments: ["Page", 3] }
    TextFieldWithTitle { id: lateField; x: 400; y: 90; title: "test_late_key" }
    VexloButton { id: noLimit; y: 60; text: "Save"; look: ButtonLooks.primary; maxWidth: undefined }
    ButtonFilters { id: chip; y: 120; title: "Beginner" }
    ButtonFilters { id: carousel; x: 300; y: 120; title: "Carousel"; isCarrousel: true }
    CheckBox { id: checkBox; y: 170 }
    PickerDataSelector { id: picker; y: 200; min: 40; max: 240; value: 185; unitSymbol: "PPM"; pickerData: 7 }
    TextFieldWithTitle { id: password; y: 260; title: "Password"; isPassword: true }
    TextFieldWithTitle { id: userName; y: 330; title: "User name" }
    LongPressButtonType1 { id: hold; y: 400; text: "Delete"; minimumDuration: 2 }
    ListSelectionView { id: list; y: 470; width: 300; options: ["a", "b", "c"]; selected: 1 }

    ZoneIntensityView { id: zones; y: 600; width: 400; rangeZones: [[0, 56], [56, 76], [76, 91], [91, 106], [106, 121]] }

    TrackableScrollView {
        id: scroller
        x: 500
        width: 200
        height: 100
        Repeater { model: 20; Rectangle { width: 200; height: 30 } }
    }
    ButtonCircleAnimation { id: spinner; x: 500; y: 200; iconName: "icon-power"; size: Qt.size(20, 30) }
    VXCustomProgressBar { id: bar; x: 500; y: 300; width: 200; height: 10; total: 1 }

    Component {
        id: labelButton
        VexloButtonLabel { y: 640; textKey: "Connect trainer"; iconName: "xmark" }
    }

    Component {
        id: logo
        LogoLoading { x: 700; y: 400; width: 110; height: 52; name: "logo" }
    }

    SignalSpy { id: offsetSpy; target: scroller; signalName: "contentOffsetChanged" }
    SignalSpy { id: holdSpy; target: hold; signalName: "actionTriggered" }

    TestCase {
        name: "Components"
        when: windowShown

        function test_pressedStateUsesHighlightedColours() {
            compare(standard.currentBackground, ButtonLooks.primary.backgroundColor)
            mousePress(standard, 10, 10)
            verify(standard.down)
            compare(standard.currentBackground, ButtonLooks.primary.backgroundColorHighlighted)
            compare(standard.currentTextColor, ButtonLooks.primary.textColorHighlighted)
            compare(standard.background.border.color, ButtonLooks.primary.borderColor)
            mouseRelease(standard, 10, 10)
            compare(standard.currentBackground, ButtonLooks.primary.backgroundColor)
        }

        // The label button's title and icon keep the look's normal title colour while pressed,
        // for looks whose pressed title colour differs; the background still highlights.
        function test_pressedLabelKeepsItsTitleColour_data() {
            return [
                { tag: "secondary", look: ButtonLooks.secondary },
                { tag: "outlineWhite", look: ButtonLooks.outlineWhite },
                { tag: "outlineRed", look: ButtonLooks.outlineRed },
            ]
        }

        function test_pressedLabelKeepsItsTitleColour(data) {
            verify(!Qt.colorEqual(data.look.textColor, data.look.textColorHighlighted))
            const button = createTemporaryObject(labelButton, root, { look: data.look })
            verify(button !== null)
            const icon = findChild(button, "buttonIcon")
            verify(icon !== null)
            mousePress(button, 10, 10)
            verify(button.down)
            compare(button.currentBackground, data.look.backgroundColorHighlighted)
            compare(button.currentTextColor, data.look.textColor)
            compare(icon.foregroundColor, data.look.textColor)
            mouseRelease(button, 10, 10)
            compare(button.currentTextColor, data.look.textColor)
        }

        function test_standardSizes() {
            compare(standard.width, 384)
            compare(standard.height, 56)
            verify(noLimit.width < 384)
        }

        function test_chipToggling() {
            chip.isSelected = false
            chip.refreshTitleLook()
            const dim = ButtonLooks.filter(false).textColor
            const full = ButtonLooks.filter(true).textColor
            compare(chip.titleColor, dim)
            mouseClick(chip)
            verify(chip.isSelected)
            compare(chip.titleColor, full)
            compare(chip.look.borderColor, ButtonLooks.filter(true).borderColor)
            mouseClick(chip)
            verify(!chip.isSelected)
            compare(chip.titleColor, dim)
            // Changed from outside: the look follows at once, the title colour on the next tap.
            chip.isSelected = true
            compare(chip.look.borderColor, ButtonLooks.filter(true).borderColor)
            compare(chip.titleColor, dim)
        }

        function test_carouselTitleStaysWhite() {
            const full = ButtonLooks.filter(true).textColor
            compare(carousel.titleColor, full)
            mouseClick(carousel)
            verify(carousel.isSelected)
            mouseClick(carousel)
            verify(!carousel.isSelected)
            compare(carousel.titleColor, full)
        }

        function test_checkBoxFlips() {
            checkBox.selected = false
            mouseClick(checkBox)
            verify(checkBox.selected)
            mouseClick(checkBox)
            verify(!checkBox.selected)
        }

        function test_pickerRange() {
            compare(picker.options.length, 201)
            compare(picker.options[0], 40)
            compare(picker.options[200], 240)
            compare(picker.picker.currentIndex, 145)
            picker.picker.activated(200)
            compare(picker.value, 240)
            compare(picker.pickerData, 7)
            picker.value = 41
            compare(picker.picker.currentIndex, 1)
        }

        function test_passwordEyeToggleKeepsText() {
            password.value = "secret"
            compare(password.input.echoMode, TextInput.Password)
            const eye = findChild(password, "eyeButton")
            verify(eye !== null)
            mouseClick(eye)
            verify(password.showPassword)
            compare(password.input.echoMode, TextInput.Normal)
            compare(password.value, "secret")
            mouseClick(eye)
            compare(password.input.echoMode, TextInput.Password)
            compare(password.value, "secret")
            verify(!password.isEditing)
        }

        // A table added after the components were made (as a screen adds its own when it is
        // completed) retranslates what they show.
        function test_aLaterTableRetranslates() {
            compare(late.text, "test_late_key")
            verify(Localization.addTable(Qt.resolvedUrl("late-table.json")))
            compare(late.text, "Added later")
            compare(lateText.text, "Added later")
            compare(lateField.input.Accessible.name, "Added later")
            // Its arguments fill the translation's placeholders.
            compare(filledText.text, "Page of 3")
        }

        function test_fieldsAreNamedByTheirTitles() {
            compare(userName.input.Accessible.name, "User name")
            compare(userName.input.Accessible.role, Accessible.EditableText)
            // Named once: the plain field's frame stays out of the tree.
            verify(userName.Accessible.ignored)
            // Qt 6.4 withholds a masked input's name from readers: the field's group carries it.
            compare(password.Accessible.role, Accessible.Grouping)
            compare(password.Accessible.name, "Password")
            verify(!password.Accessible.ignored)
            compare(password.input.Accessible.name, "")
            const eye = findChild(password, "eyeButton")
            compare(eye.Accessible.role, Accessible.Button)
            compare(eye.Accessible.name, "Show password")
        }

        function test_plainFieldHasNoEyeAndTracksEditing() {
            const eye = findChild(userName, "eyeButton")
            verify(!eye.visible)
            userName.input.forceActiveFocus()
            verify(userName.isEditing)
            password.input.forceActiveFocus()
            verify(!userName.isEditing)
        }

        function test_longPressRunsItsActionOnce() {
            holdSpy.clear()
            const gesture = hold.gesture
            // A click released early does nothing.
            gesture.press(10, 10)
            verify(hold.isPulse)
            gesture.release()
            gesture.holdElapsed()
            compare(holdSpy.count, 0)
            verify(!hold.isPulse)
            // A press that moves away is abandoned.
            gesture.press(10, 10)
            gesture.move(80, 10)
            gesture.holdElapsed()
            compare(holdSpy.count, 0)
            // A full press runs the action once, however long it is held.
            gesture.press(10, 10)
            gesture.move(30, 20)
            gesture.holdElapsed()
            gesture.holdElapsed()
            gesture.release()
            compare(holdSpy.count, 1)
            // A second full press runs it again.
            gesture.press(5, 5)
            gesture.holdElapsed()
            compare(holdSpy.count, 2)
            compare(gesture.holdInterval, 2000)
        }

        function test_localizationAndExtensions() {
            compare(Localization.localized("zones.zone1.description"), "Recovery")
            compare(Localization.localized("no.such.key"), "no.such.key")
            compare(Localization.localizedWith("Z%lld", [3]), "Z3")
            compare(Extensions.timeString(3725), "01:02:05")
            const line = Extensions.textHeight("word", 1000, Fonts.bodyM)
            verify(line > 0)
            verify(Extensions.textHeight("word word word word word word", 40, Fonts.bodyM) > 2 * line)
            compare(Extensions.alertButtons(false, true), [Extensions.DefaultButton])
            compare(Extensions.alertButtons(true, true), [Extensions.PrimaryButton, Extensions.SecondaryButton])
            compare(Extensions.alertButtons(true, false), [Extensions.PrimaryButton])
        }

        function test_intensityRows() {
            compare(zones.models.count, 5)
            compare(zones.children.length >= 5, true)
        }

        function test_trackableScrollViewReportsOffset() {
            compare(scroller.contentOffset, 0)
            scroller.contentY = 120
            compare(scroller.contentOffset, 120)
            offsetSpy.clear()
            scroller.contentY = 120
            compare(offsetSpy.count, 0)
        }

        function test_circleAnimationSizes() {
            compare(spinner.width, 36)
            compare(spinner.height, 54)
        }

        function test_progressBarFill() {
            bar.value = undefined
            compare(bar.fillWidth, 0)
            bar.value = 0.5
            compare(bar.fillWidth, 100)
            bar.value = 3
            compare(bar.fillWidth, 200)
            compare(bar.barHeight, 4)
        }

        // The pulse: from its first frame by default, else from the origin it is given (a logo that
        // takes over from another goes on where that one was); hidden, it stands still.
        function test_logoPulse_data() {
            return [
                { tag: "beginning", beganAgo: 0, opacity: 0 },
                { tag: "opaque at its height", beganAgo: 1200, opacity: 1 },
                { tag: "transparent again", beganAgo: 2400, opacity: 0 },
                { tag: "a pulse later, opaque", beganAgo: 3600, opacity: 1 },
            ]
        }

        function test_logoPulse(data) {
            const shown = createTemporaryObject(logo, root, { pulseOrigin: Date.now() - data.beganAgo })
            verify(shown !== null)
            fuzzyCompare(shown.opacity, data.opacity, 0.02)
            waitForRendering(shown)
            fuzzyCompare(shown.opacity, data.opacity, 0.05)
        }

        function test_logoPulseBeginsTransparentWhenShown() {
            const shown = createTemporaryObject(logo, root)
            verify(shown !== null)
            compare(shown.opacity, 0)
            waitForRendering(shown)
            verify(shown.opacity < 0.05, "its pulse begins with its first frame: " + shown.opacity)
        }

        function test_listSelection() {
            const rows = findChild(list, "row2")
            verify(rows !== null)
            mouseClick(rows)
            compare(list.selected, 2)
            mouseClick(rows)
            compare(list.selected, 2)
        }
    }
}
