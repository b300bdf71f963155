import QtQuick
import QtQuick.Controls.Basic as C
import QtTest
import VexloDezedozUI
import VexloComponents
import VexloComponents as App

// The shared controls' views: layout, the values they write back and the keyboard.
Item {
    id: scene
    width: 1280
    height: 900

    Component {
        id: classHeaderComponent
        TopImageAndInfoClass {
            width: 1280
            polyline: "_p~iF~ps|U_ulLnnqC"
            durationText: "45'00''"
            levelKey: "LEVEL.HARD"
            languageName: "Spanish"
            instructorName: "Alex Rider"
            instructorKnown: true
            cadenceZones: [{ zone: 0, time: 600, minValue: 80, maxValue: 90 }]
        }
    }

    Component {
        id: sectionComponent
        CustomSection {
            width: 300
            property alias body: body
            Rectangle { id: body; width: 300; height: 100; color: Theme.secondary60 }
        }
    }

    Component {
        id: editButtonComponent
        EditButton {
            property var seen: []
            secondText: "profile_view_save_button"
            onActionTriggered: seen.push(isEditing)
        }
    }

    Component {
        id: pointsComponent
        PointsView { points: 0; color: Theme.primaryVexlo; font: Fonts.bodyM }
    }

    Component {
        id: zonesComponent
        Rectangle { objectName: "zoneTable"; width: 200; height: 40; color: Theme.secondary60 }
    }

    Component {
        id: popupComponent
        BasicFieldWithInfoPopup {
            min: 100
            max: 500
            unitSymbol: "W"
            popupTexts: PopupMainInfo {
                popupTitle: "FTP"
                popupHeaderText: "Your FTP"
                popupSubHeader: "Pick your threshold"
            }
        }
    }

    Component {
        id: infoComponent
        PupupSecondaryInfo {
            titleInfoSection: "Zones"
            headerInfoSection: "Your zones"
            subHeaderInfoSection: "They follow your FTP"
            subContentInfo: zonesComponent
        }
    }

    Component {
        id: dragComponent
        DraggableModifier {
            x: 100
            y: 100
            width: 200
            height: 200
            Rectangle { anchors.fill: parent; color: Theme.secondary60 }
        }
    }

    Component {
        id: coverComponent
        Item {
            property alias cover: cover
            CustomFullScreen {
                id: cover
                destination: Rectangle { objectName: "coverContent"; color: Theme.secondary60 }
            }
        }
    }

    Component {
        id: itemCoverComponent
        Item {
            property alias cover: cover
            CustomFullScreenItem {
                id: cover
                destination: Rectangle {
                    objectName: "itemCoverContent"
                    property var presentedItem: null
                    color: Theme.secondary60
                }
            }
        }
    }

    Component {
        id: toggleComponent
        PrimaryButtonOutline { key: "Sort" }
    }

    Component {
        id: longPressComponent
        App.LongPressButtonType1 { text: "Hold"; minimumDuration: 60 }
    }

    // Stands in for the custom alert view: a model and the flag its buttons invert.
    Component {
        id: stubAlert
        Rectangle {
            objectName: "stubAlert"
            property var model: null
            property bool showAlertClose: false
            width: 120
            height: 40
        }
    }

    Component {
        id: itemPopoverComponent
        Item {
            property alias popover: popover
            width: 100
            height: 30
            CustomItemPopover { id: popover; alertView: stubAlert }
        }
    }

    // A screen's question bound into the popover: closing it without an answer tells the screen,
    // which drops its question; the next question opens it again.
    Component {
        id: boundPopoverComponent
        Item {
            property alias popover: popover
            property var question: null
            property int dismissals: 0
            width: 100
            height: 30
            CustomItemPopover {
                id: popover
                alertView: stubAlert
                onDismissed: { parent.dismissals += 1; parent.question = null }
            }
            Binding { target: popover; property: "item"; value: popover.parent.question }
        }
    }

    Component {
        id: alertPopoverComponent
        Item {
            property alias popover: popover
            property int builds: 0
            width: 100
            height: 30
            CustomAlertPopover {
                id: popover
                alertView: stubAlert
                model: () => ({ title: "alert " + (++parent.builds) })
            }
        }
    }

    SignalSpy { id: dragSpy; signalName: "actionTriggered" }
    SignalSpy { id: longPressSpy; signalName: "actionTriggered" }

    TestCase {
        name: "Components"
        when: windowShown

        function find(item, name) {
            if (item.objectName === name)
                return item
            const children = item.children !== undefined ? item.children : []
            for (let i = 0; i < children.length; ++i) {
                const found = find(children[i], name)
                if (found !== null)
                    return found
            }
            if (item.contentItem !== undefined && item.contentItem !== null && item.contentItem !== item) {
                const inContent = find(item.contentItem, name)
                if (inContent !== null)
                    return inContent
            }
            return null
        }

        function test_pointsReadAsAGainWithEveryDigit_data() {
            return [
                { tag: "0 keeps its plus sign", points: 0, shown: "+0" },
                { tag: "the flourish's 50", points: 50, shown: "+50" },
                { tag: "no grouping separators", points: 12000, shown: "+12000" },
                { tag: "beyond 32 bits", points: 5000000000, shown: "+5000000000" },
            ]
        }

        function test_pointsReadAsAGainWithEveryDigit(data) {
            const label = createTemporaryObject(pointsComponent, scene, { points: data.points })
            compare(label.text, data.shown)
            compare(label.Accessible.name, data.shown)
        }

        function test_sectionTitleIsCutAtThreeLinesAndInsetAlone() {
            const longTitle = "A title long enough to need many lines in a narrow section, far more than three of them, "
                       + "so that it has to be cut with an ellipsis somewhere along the third line of text"
            const section = createTemporaryObject(sectionComponent, scene, { title: longTitle })
            const title = find(section, "sectionTitle")
            const content = find(section, "sectionContent")
            tryVerify(() => title.lineCount === 3)
            verify(title.truncated)

            section.title = "Short"
            tryCompare(title, "lineCount", 1)
            verify(!title.truncated)
            // With no padding the title lines up with the content; the content has no margin.
            compare(title.x, content.x)
            compare(content.x, 0)
            section.horizontalPadding = 16
            tryCompare(title, "x", 16)
            compare(title.width, 300 - 32)
            compare(content.x, 0)
            // In a parent that offers any height: the title, the content, two gaps and the spacer.
            compare(section.implicitHeight, title.implicitHeight + 24 + 100 + 24 + 8)
        }

        function test_editButtonFlipsThenActsAndNeverCutsItsTitle() {
            const button = createTemporaryObject(editButtonComponent, scene)
            compare(button.text, "Edit")
            compare(button.look.kind, "outline")
            compare(button.width, 200)
            compare(button.height, 32)
            compare(button.Accessible.name, "Edit")
            mouseClick(button)
            compare(button.isEditing, true)
            compare(button.text, "profile_view_save_button")
            compare(button.look.kind, "solid")
            compare(button.look.textColor, Theme.black)
            mouseClick(button)
            compare(button.isEditing, false)
            // The action ran after each flip and saw the new flag.
            compare(button.seen, [true, false])

            button.secondText = "a second text far wider than the two hundred points of the button"
            button.isEditing = true
            verify(button.contentItem.implicitWidth > button.width)
            verify(!button.contentItem.truncated)
            compare(button.contentItem.elide, Text.ElideNone)
            compare(button.contentItem.wrapMode, Text.NoWrap)
        }

        function test_numericFieldWritesThePickBackOnceWhenItCloses() {
            const popup = createTemporaryObject(popupComponent, scene, { fieldData: 250 })
            compare(popup.width, 800)
            compare(popup.height, 600)
            compare(popup.edit.value, 0) // nothing loaded before it appears
            popup.open()
            tryCompare(popup, "opened", true)
            tryCompare(popup.edit, "value", 250)
            compare(popup.picker.value, 250)
            // Choosing rows moves the selection only.
            const combo = popup.picker.picker
            combo.activated(combo.find("300"))
            compare(popup.edit.value, 300)
            combo.activated(combo.find("500")) // the range's top is offered
            compare(popup.edit.value, 500)
            compare(popup.fieldData, 250)
            popup.close()
            tryCompare(popup, "fieldData", 500)

            // Closed without a pick, a number outside the list survives.
            popup.fieldData = 40
            popup.open()
            tryCompare(popup, "opened", true)
            tryCompare(popup.edit, "value", 40)
            popup.close()
            tryCompare(popup.edit, "value", 0) // stored: the edit is over
            compare(popup.fieldData, 40)
        }

        function test_numericFieldShowsTheInformationSectionOnlyWhenGiven() {
            const plain = createTemporaryObject(popupComponent, scene)
            plain.open()
            tryCompare(plain, "opened", true)
            verify(!find(plain.contentItem, "numericFieldDivider").visible)
            verify(!find(plain.contentItem, "numericFieldInfo").visible)
            plain.close()
            tryCompare(plain, "visible", false)

            const info = createTemporaryObject(infoComponent, scene)
            const rich = createTemporaryObject(popupComponent, scene, { extraInfo: info })
            rich.open()
            tryCompare(rich, "opened", true)
            const divider = find(rich.contentItem, "numericFieldDivider")
            const section = find(rich.contentItem, "numericFieldInfo")
            verify(divider.visible)
            verify(section.visible)
            // Picker, divider, information section: in that order, top to bottom.
            tryVerify(() => rich.picker.y < divider.y)
            tryVerify(() => divider.y < section.y)
            tryVerify(() => find(section, "zoneTable") !== null)
            rich.close()
        }

        function test_tabReachesTheNumericFieldsControls() {
            const popup = createTemporaryObject(popupComponent, scene, { fieldData: 200 })
            popup.open()
            tryCompare(popup, "opened", true)
            const combo = popup.picker.picker
            let reachedPicker = false
            let reachedDone = false
            for (let i = 0; i < 6; ++i) {
                keyClick(Qt.Key_Tab)
                const focused = scene.Window.activeFocusItem
                if (focused === combo)
                    reachedPicker = true
                if (focused !== null && focused.text === "Done")
                    reachedDone = true
            }
            verify(reachedPicker)
            verify(reachedDone)
            compare(combo.Accessible.name, "FTP")
            popup.close()
        }

        function test_dragFollowsItsAxisAndThrowsBeyond250Down() {
            const drag = createTemporaryObject(dragComponent, scene)
            const content = find(drag, "draggableContent")
            dragSpy.target = drag
            dragSpy.clear()

            // A pull of 100 down follows the pointer and snaps back on release.
            mousePress(drag, 100, 20)
            for (let y = 20; y <= 120; y += 10)
                mouseMove(drag, 100 + (y - 20) / 2, y)
            tryCompare(content, "y", 100)
            compare(content.x, 0) // vertical: the sideways part is not shown
            mouseRelease(drag, 150, 120)
            tryCompare(content, "y", 0)

            // A pull of 300 down throws the view 1024 down, then acts.
            mousePress(drag, 100, 20)
            for (let y = 20; y <= 320; y += 20)
                mouseMove(drag, 100, y)
            mouseRelease(drag, 100, 320)
            tryCompare(content, "y", 1024)
            compare(dragSpy.count, 0) // the action comes 0.3 s later, on the main queue

            // Horizontal: follows sideways only.
            drag.direction = Draggable.Horizontal
            mousePress(drag, 20, 100)
            for (let x = 20; x <= 120; x += 10)
                mouseMove(drag, x, 100)
            tryCompare(content, "x", 100)
            compare(content.y, 0)
            mouseRelease(drag, 120, 100)
            tryCompare(content, "x", 0)
        }

        function test_coverAsksFor1280By920AndClosingWritesFalse() {
            const holder = createTemporaryObject(coverComponent, scene)
            const cover = holder.cover
            verify(!cover.visible)
            cover.isPresented = true
            tryCompare(cover, "visible", true)
            compare(cover.width, 1280)
            compare(cover.height, 920)
            compare(cover.minimumWidth, 800)
            compare(cover.minimumHeight, 600)
            cover.close()
            tryCompare(cover, "isPresented", false)
            cover.isPresented = true
            tryCompare(cover, "visible", true)
            cover.isPresented = false
            tryCompare(cover, "visible", false)
        }

        function test_itemPopoverIsUpWhileAnItemIsHeldAndItsAlertEmptiesIt() {
            const holder = createTemporaryObject(itemPopoverComponent, scene)
            const popover = holder.popover
            verify(!popover.visible)
            verify(!popover.showAlertClose)
            popover.item = { title: "no_device" }
            tryCompare(popover, "opened", true)
            verify(popover.showAlertClose)
            let alert = popover.contentItem.item
            compare(alert.model.title, "no_device")
            compare(alert.showAlertClose, true)
            // Below its anchor, the arrow on the top edge.
            compare(popover.y, holder.height)
            // Another item is a new presentation with its own model.
            popover.item = { title: "no_class" }
            tryVerify(() => popover.contentItem.item !== null && popover.contentItem.item.model.title === "no_class")
            // A button of the alert inverts the flag: the item is emptied and the popover goes.
            alert = popover.contentItem.item
            alert.showAlertClose = false
            compare(popover.item, null)
            verify(!popover.showAlertClose)
            tryCompare(popover, "visible", false)
        }

        function test_aBoundQuestionClosedWithoutAnAnswerIsDroppedAndTheNextOneShows() {
            const holder = createTemporaryObject(boundPopoverComponent, scene)
            const popover = holder.popover
            holder.question = { title: "no_device" }
            tryCompare(popover, "opened", true)
            popover.close()
            tryCompare(popover, "visible", false)
            compare(holder.dismissals, 1)
            compare(holder.question, null)
            holder.question = { title: "no_device again" }
            tryCompare(popover, "opened", true)
            compare(popover.contentItem.item.model.title, "no_device again")
            // The screen answering drops its question: the popover goes, and no dismissal is told.
            holder.question = null
            tryCompare(popover, "visible", false)
            compare(holder.dismissals, 1)
        }

        function test_alertPopoverBuildsItsModelAtEachOpening() {
            const holder = createTemporaryObject(alertPopoverComponent, scene)
            const popover = holder.popover
            popover.showAlert = true
            tryCompare(popover, "opened", true)
            compare(popover.contentItem.item.model.title, "alert 1")
            popover.contentItem.item.showAlertClose = false
            compare(popover.showAlert, false)
            tryCompare(popover, "visible", false)
            popover.showAlert = true
            tryCompare(popover, "opened", true)
            compare(popover.contentItem.item.model.title, "alert 2")
            popover.close()
            tryCompare(popover, "showAlert", false)
        }

        function test_theClassHeaderLaysItsFactsAlongItsLowerEdge() {
            const header = createTemporaryObject(classHeaderComponent, scene)
            compare(header.height, 440)
            verify(header.clip)
            const info = find(header, "classHeaderInfo")
            const zones = find(header, "cadenceZones")
            const facts = find(header, "basicInformation")
            // The length over the facts, 16 in from the leading edge; the zones 16 in from the
            // trailing one; both 88 above the lower edge.
            compare(info.x, 16)
            compare(info.y + info.height, 440 - 88)
            compare(facts.width, 300)
            verify(zones.visible)
            compare(zones.x + zones.width, 1280 - 16)
            compare(zones.y + zones.height, 440 - 88)
            // No Close unless asked for; then it lies at the paddings given and only says so.
            const close = find(header, "closeClassHeader")
            verify(!close.visible)
            const closes = []
            header.closeTriggered.connect(() => closes.push(true))
            header.showClose = true
            header.horizontalPadding = 16
            header.closeTopSpace = 24
            verify(close.visible)
            compare(close.x, 16)
            compare(close.y, 24)
            close.clicked()
            close.clicked()
            compare(closes.length, 2)
        }

        function test_theClassHeaderWithoutFactsShowsThePictureAlone() {
            const header = createTemporaryObject(classHeaderComponent, scene, { durationText: "", cadenceZones: [] })
            verify(!find(header, "classHeaderInfo").visible)
            verify(!find(header, "cadenceZones").visible)
            verify(find(header, "topImageRouteLine").visible)
        }

        function test_itemCoverShowsTheHeldItemAndClosingEmptiesIt() {
            const holder = createTemporaryObject(itemCoverComponent, scene)
            const cover = holder.cover
            verify(!cover.visible)
            cover.item = { id: "class-1" }
            tryCompare(cover, "visible", true)
            compare(cover.width, 1280)
            compare(cover.minimumHeight, 600)
            const loader = find(cover.contentItem, "customFullScreenItemContent")
            tryVerify(() => loader.item !== null && loader.item.presentedItem !== null)
            compare(loader.item.presentedItem.id, "class-1")
            cover.item = { id: "class-2" }
            tryVerify(() => loader.item !== null && loader.item.presentedItem !== null
                      && loader.item.presentedItem.id === "class-2")
            cover.close()
            tryCompare(cover, "item", null)
            verify(!cover.visible)
        }

        function test_outlineToggleFlipsAndDimsWhileSelected() {
            const toggle = createTemporaryObject(toggleComponent, scene)
            compare(toggle.outlineColor, Theme.primaryVexlo)
            compare(toggle.Accessible.name, "Sort")
            mouseClick(toggle)
            compare(toggle.isSelected, true)
            fuzzyCompare(toggle.outlineColor.a, 0.7, 0.01)
            mouseClick(toggle)
            compare(toggle.isSelected, false)
        }

        function test_longPressReleasedEarlyOrMovedAwayDoesNothing() {
            const button = createTemporaryObject(longPressComponent, scene)
            longPressSpy.target = button
            longPressSpy.clear()
            compare(button.width, 164)
            compare(button.height, 56)
            compare(button.isPulse, false)
            mousePress(button, 80, 28)
            compare(button.isPulse, true)
            mouseRelease(button, 80, 28)
            compare(button.isPulse, false)
            mousePress(button, 10, 28)
            mouseMove(button, 55, 28) // 45 points away
            compare(button.isPulse, false)
            mouseRelease(button, 55, 28)
            compare(longPressSpy.count, 0)
        }
    }
}
