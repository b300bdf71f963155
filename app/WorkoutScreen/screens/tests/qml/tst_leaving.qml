import QtQuick
import QtTest
import VexloDezedozUI
import VexloWorkoutScreen
import WorkoutScreenTests

// What leaves the ride's head-up display is what was shown: the next-block tile slides out with
// its block's texts and colour, the connection banner moves out with its message and colour.
Item {
    id: scene
    width: 1600
    height: 900

    Component {
        id: screen
        InGameView { anchors.fill: parent }
    }

    TestCase {
        name: "RideLeaving"
        when: windowShown

        // The simulated class's second block (from 16 s) as its tile shows it.
        readonly property var secondBlock: ({ zoneText: "Z4", durationText: "00:14", intensityText: "95",
                                              cadenceText: "100" })

        function shown(tile) {
            return {
                zoneText: tile.zoneText,
                durationText: tile.durationText,
                intensityText: tile.intensityText,
                cadenceText: tile.cadenceText
            }
        }

        function test_theNextBlockTileLeavesShowingItsBlock() {
            const model = RideRig.ride()
            const view = createTemporaryObject(screen, scene, { model: model })
            const zone = findChild(view, "infoNextZoneView")
            const tile = findChild(view, "nextBlockTile")
            verify(zone && tile)
            verify(!zone.visible, "nothing announced yet")
            compare(zone.offsetInfo, 400)

            RideRig.advance(7000)
            verify(model.hud.hasNextBlock)
            tryCompare(zone, "offsetInfo", 0)
            compare(JSON.stringify(shown(tile)), JSON.stringify(secondBlock))
            const zoneColor = tile.zoneColor
            verify(!Qt.colorEqual(zoneColor, Theme.white), "the zone's own colour")

            // The announcement ends: the tile slides out towards the trailing edge as it was.
            RideRig.advance(10000)
            verify(!model.hud.hasNextBlock)
            verify(zone.visible, "still leaving")
            tryVerify(() => zone.offsetInfo > 100 && zone.offsetInfo < 300, 2000, "half-way out")
            verify(zone.visible)
            compare(JSON.stringify(shown(tile)), JSON.stringify(secondBlock))
            verify(Qt.colorEqual(tile.zoneColor, zoneColor))
            tryCompare(zone, "visible", false)
            compare(zone.offsetInfo, 400, "the next announcement starts from the same place")
        }

        // A head-up display made while a block is already announced: the tile makes the entry.
        function test_aTileMadeDuringAnAnnouncementEnters() {
            const model = RideRig.ride()
            RideRig.advance(7000)
            verify(model.hud.hasNextBlock)
            const view = createTemporaryObject(screen, scene, { model: model })
            const zone = findChild(view, "infoNextZoneView")
            verify(zone.visible)
            verify(zone.offsetInfo > 300, "it starts away, at " + zone.offsetInfo)
            tryVerify(() => zone.offsetInfo > 0 && zone.offsetInfo < 300, 2000, "on its way in")
            tryCompare(zone, "offsetInfo", 0)
            compare(JSON.stringify(shown(findChild(view, "nextBlockTile"))), JSON.stringify(secondBlock))
        }

        function test_theConnectionBannerLeavesShowingItsMessage() {
            const model = RideRig.ride()
            const view = createTemporaryObject(screen, scene, { model: model })
            const banner = findChild(view, "connectionBanner")
            const message = findChild(view, "connectionBannerText")
            verify(banner && message)
            verify(!banner.visible)

            RideRig.setDevicesConnected(false)
            RideRig.advance(0)
            verify(model.refreshDeviceConnection)
            tryCompare(banner, "opacity", 1)
            const lost = Localization.localized("PLAYER.LOST.CONNECTION", Localization.revision)
            verify(lost.length > 0 && lost !== "PLAYER.LOST.CONNECTION")
            compare(message.text, lost)
            verify(Qt.colorEqual(banner.color, Theme.tint(InGameScreenModel.Error, Theme.clear)))
            const shownAt = banner.y

            // Five seconds later the status goes: the banner moves down and fades, as it was.
            RideRig.advance(5000)
            verify(!model.refreshDeviceConnection)
            tryVerify(() => banner.opacity > 0.2 && banner.opacity < 0.8, 2000, "half-way out")
            verify(banner.visible)
            verify(banner.y > shownAt, "moving towards the bottom edge")
            compare(message.text, lost)
            verify(Qt.colorEqual(banner.color, Theme.tint(InGameScreenModel.Error, Theme.clear)))
            tryCompare(banner, "visible", false)
        }
    }
}
