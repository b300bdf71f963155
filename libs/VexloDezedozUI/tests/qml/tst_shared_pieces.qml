import QtQuick
import QtQuick.Controls.Basic as C
import QtTest
import VexloDezedozUI

Item {
    id: root
    width: 900
    height: 500

    VexloButton { id: titled; text: "Save"; look: ButtonLooks.primary }
    VexloButton { id: withIcon; y: 60; text: "Delete"; look: ButtonLooks.outlineWhite; icon.name: "xmark" }
    VexloButton {
        id: iconOnly
        y: 120
        maxWidth: 32
        fixedHeight: 32
        leftPadding: 0
        rightPadding: 0
        text: "Close"
        look: ButtonLooks.outlineWhite
        display: C.AbstractButton.IconOnly
        icon.name: "xmark"
        icon.width: 20
        icon.height: 20
    }
    VexloButton { id: tinted; y: 180; text: "Trash"; look: ButtonLooks.outlineRed; contentColor: Theme.zone5; icon.name: "xmark" }
    VexloButton { id: busyButton; y: 240; text: "Upload"; look: ButtonLooks.primary; icon.name: "xmark" }

    Component { id: emptyScreen; Item { objectName: "emptyScreen" } }
    QtObject { id: firstModel }
    QtObject { id: secondModel }
    ScreenLoader { id: screens; x: 500; width: 100; height: 100; placeholder: emptyScreen }

    TestCase {
        name: "SharedPieces"
        when: windowShown

        function leftOf(item) {
            return item.mapToItem(root, 0, 0).x
        }

        function test_aTitleAloneShowsNoIcon() {
            verify(!findChild(titled, "buttonMark").visible)
            compare(titled.contentItem.implicitWidth > 0, true)
        }

        function test_theIconStandsBeforeTheTitleInTheTitlesColour() {
            const icon = findChild(withIcon, "buttonIcon")
            verify(icon.visible)
            compare(icon.width, 16)
            compare(icon.foregroundColor, ButtonLooks.outlineWhite.textColor)
            // Before the title, the pair centred in the frame.
            const title = withIcon.contentItem.children[1]
            verify(title.visible)
            verify(leftOf(icon) + icon.width <= leftOf(title))
            const pairLeft = leftOf(icon) - leftOf(withIcon)
            const pairRight = leftOf(withIcon) + withIcon.width - (leftOf(title) + title.width)
            fuzzyCompare(pairLeft, pairRight, 1)
            mousePress(withIcon, 10, 10)
            compare(icon.foregroundColor, ButtonLooks.outlineWhite.textColorHighlighted)
            mouseRelease(withIcon, 10, 10)
        }

        function test_anIconOnlyButtonIsCentredAndKeepsItsName() {
            const mark = findChild(iconOnly, "buttonMark")
            compare(mark.width, 20)
            compare(iconOnly.contentItem.children[1].visible, false)
            fuzzyCompare(leftOf(mark) - leftOf(iconOnly), 6, 0.5)
            compare(iconOnly.Accessible.name, "Close")
        }

        function test_anOwnersColourTintsTitleAndIcon() {
            compare(findChild(tinted, "buttonIcon").foregroundColor, Theme.zone5)
            compare(tinted.contentItem.children[1].color, Theme.zone5)
        }

        function test_busyShowsTheIndicatorInTheIconsPlace() {
            const icon = findChild(busyButton, "buttonIcon")
            const indicator = findChild(busyButton, "buttonBusy")
            verify(icon.visible)
            verify(!indicator.visible)
            busyButton.busy = true
            verify(!icon.visible)
            verify(indicator.visible)
            verify(indicator.running)
            compare(indicator.palette.dark, busyButton.currentTextColor)
            busyButton.display = C.AbstractButton.IconOnly
            verify(!busyButton.contentItem.children[1].visible)
            busyButton.busy = false
            busyButton.display = C.AbstractButton.TextBesideIcon
            verify(icon.visible)
            verify(!indicator.running)
        }

        function test_tintsOfTheScreensStates() {
            compare(Theme.tint(0, Theme.white), Theme.white)
            compare(Theme.tint(1, Theme.white), Theme.success)
            compare(Theme.tint(2, Theme.clear), Theme.error)
            compare(Theme.tint(7, Theme.clear), Theme.clear)
        }

        function test_aScreenIsMadeAfreshForEachShowing() {
            const view = Qt.resolvedUrl("ScreenViewFixture.qml")
            compare(screens.item, null)
            screens.showing = { view: view, model: firstModel, extra: "first" }
            verify(screens.item !== null)
            compare(screens.item.model, firstModel)
            compare(screens.item.extra, "first")
            const first = screens.item
            screens.showing = { view: view, model: firstModel, extra: "again" }
            verify(screens.item !== first)
            compare(screens.item.extra, "again")
            screens.showing = { view: view, model: secondModel }
            compare(screens.item.model, secondModel)
            screens.showing = { view: view, model: null }
            compare(screens.item.objectName, "emptyScreen")
            screens.showing = null
            compare(screens.item, null)
        }
    }
}
