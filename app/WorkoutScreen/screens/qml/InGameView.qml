import QtQuick
import Qt5Compat.GraphicalEffects
import VexloDezedozUI
import VexloPlayer
import VexloComponents
import VexloWorkoutScreen

// The workout screen: the start countdown, then the ride (the class video under the head-up
// display, the menu toggle, the connection banner and the synchronising notice), then a waiting
// panel while the finished ride is saved; the end-of-ride question over all of it.
Item {
    id: root

    required property InGameScreenModel model

    objectName: "inGameView"

    Rectangle {
        anchors.fill: parent
        color: Theme.secondaryVexlo
    }

    Loader {
        id: stage
        anchors.fill: parent
        sourceComponent: root.model.stage === InGameScreenModel.Uploading ? uploading
                       : root.model.stage === InGameScreenModel.Countdown ? countdown : ride
    }

    Component {
        id: countdown
        CountDownView { model: root.model }
    }

    Component {
        id: uploading
        Item {
            objectName: "uploadingPanel"
            LoadingPanel { key: "player_uploading_activity_text" }
        }
    }

    Component {
        id: ride
        Item {
            id: rideStage
            objectName: "rideStage"
            // Out of reach while something stands over it (the end question, the failed save's
            // alert, a sheet): its buttons take no key and its shortcuts are off. Each shortcut
            // acts only while the item that carries it is shown and enabled, so none acts
            // either under a screen that disables the window's content (no connection).
            enabled: !root.model.rideCovered

            VexloPlayerView {
                objectName: "videoLayer"
                anchors.fill: parent
                player: root.model.player
            }

            // The bottom shade: the theme's secondary colour rising from the bottom edge.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: -32
                height: 140
                gradient: Gradient {
                    GradientStop { position: 0.0; color: Theme.opacity(Theme.secondaryVexlo, 0.001) }
                    GradientStop { position: 1.0; color: Theme.opacity(Theme.secondaryVexlo, 0.8) }
                }
            }

            // The head-up row: the in-game menu 24 points in from the leading edge while it is
            // open, the head-up display 32 points after it. Opening and closing slide the menu in
            // from the edge and turn the toggle's chevron, together, easing in and out.
            Item {
                id: hudRow
                anchors.fill: parent

                // The in-game menu, 44 points from the top and the bottom.
                MenuInGameHud {
                    id: menuPanel
                    // Closed: just off the leading edge, so the head-up display starts at it.
                    x: -452
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.topMargin: 44
                    anchors.bottomMargin: 44
                    visible: root.model.isPresentedSubHud || menuMotion.running
                    menu: root.model.menu
                    session: root.model.session
                    onDevicesRequested: root.model.requestListDevices()
                }

                Item {
                    id: mainHud
                    objectName: "mainHud"
                    anchors.left: menuPanel.right
                    anchors.leftMargin: 32
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom

                    HudTopInfoView {
                        hud: root.model.hud
                        menuOpen: root.model.isPresentedSubHud
                        anchors.top: parent.top
                        anchors.left: parent.left
                        anchors.right: parent.right
                    }
                    HudBotomInfoView {
                        hud: root.model.hud
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 8
                    }
                    InfoNextZoneView {
                        hud: root.model.hud
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                    }

                    // Opens and closes the in-game menu; "<" does the same.
                    Item {
                        id: subHudToggle
                        objectName: "subHudToggle"
                        x: 32
                        anchors.verticalCenter: parent.verticalCenter
                        width: 64
                        height: 64
                        Accessible.role: Accessible.Button
                        Accessible.name: Localization.localized(root.model.isPresentedSubHud ? "workout_menu_close"
                                                                                               : "workout_menu_open",
                                                                Localization.revision)
                        Accessible.onPressAction: root.model.toggleSubHud()

                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: Theme.opacity(Theme.white, 0.8)
                        }
                        VexloImage {
                            id: chevron
                            anchors.centerIn: parent
                            name: "icon-chevron-next"
                            foregroundColor: Theme.secondaryVexlo
                            width: 44
                            height: 44
                        }
                        TapHandler { onTapped: root.model.toggleSubHud() }
                        Shortcut {
                            sequence: "<"
                            enabled: subHudToggle.visible && subHudToggle.enabled
                            onActivated: root.model.toggleSubHud()
                        }
                    }
                }

                states: State {
                    name: "menuOpen"
                    when: root.model.isPresentedSubHud
                    PropertyChanges { target: menuPanel; x: 24 }
                    PropertyChanges { target: chevron; rotation: 180 }
                }
                transitions: Transition {
                    id: menuMotion
                    NumberAnimation { properties: "x,rotation"; duration: 350; easing.type: Easing.InOutQuad }
                }
            }

            // The connection banner, centred 44 points below the top edge: it comes down from
            // the top edge fading in and leaves towards the bottom edge fading out (0.75 s,
            // ease-in-out), with a soft shadow (black at 25 %, radius 4, offset 2, 2).
            Item {
                id: bannerArea
                readonly property bool shown: root.model.refreshDeviceConnection
                                              && root.model.bannerTextKey.length > 0
                anchors.fill: parent

                DropShadow {
                    anchors.fill: banner
                    source: banner
                    horizontalOffset: 2
                    verticalOffset: 2
                    radius: 4
                    samples: 9
                    color: Theme.opacity(Theme.black, 0.25)
                    opacity: banner.opacity
                    visible: banner.visible
                }
                Rectangle {
                    id: banner
                    objectName: "connectionBanner"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: -height
                    visible: opacity > 0
                    opacity: 0
                    width: bannerText.implicitWidth + 16
                    height: bannerText.implicitHeight + 16
                    radius: 4
                    color: Theme.tint(root.model.bannerTint, Theme.clear)
                    Text {
                        id: bannerText
                        objectName: "connectionBannerText"
                        anchors.centerIn: parent
                        text: Localization.localized(root.model.bannerTextKey, Localization.revision)
                        font: Fonts.bodyM
                        color: Theme.white
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: text
                    }
                }

                states: [
                    State {
                        name: "shown"
                        when: bannerArea.shown
                        PropertyChanges { target: banner; y: 44 - banner.height / 2; opacity: 1 }
                    },
                    State {
                        name: "gone"
                        when: !bannerArea.shown
                        PropertyChanges { target: banner; y: bannerArea.height; opacity: 0 }
                    }
                ]
                transitions: [
                    Transition {
                        to: "shown"
                        SequentialAnimation {
                            PropertyAction { target: banner; property: "y"; value: -banner.height }
                            NumberAnimation {
                                target: banner; properties: "y,opacity"; duration: 750; easing.type: Easing.InOutQuad
                            }
                        }
                    },
                    Transition {
                        to: "gone"
                        NumberAnimation {
                            target: banner; properties: "y,opacity"; duration: 750; easing.type: Easing.InOutQuad
                        }
                    }
                ]
            }

            // The developer overlay over the head-up display (beside the menu while it is open),
            // shown and hidden with the developer's key.
            Loader {
                x: mainHud.x
                width: mainHud.width
                anchors.verticalCenter: parent.verticalCenter
                active: root.model.showsDebugHud
                sourceComponent: DebugHud { model: root.model.debugHud }
            }
            Shortcut {
                sequence: "F12"
                enabled: rideStage.visible && rideStage.enabled
                onActivated: root.model.toggleDebugHud()
            }

            // The workout's commands as a context menu: a right click on the ride, or the menu key
            // while the ride is in reach.
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: contextMenu.popup()
            }
            Shortcut {
                sequences: ["Menu", "Shift+F10"]
                enabled: rideStage.visible && rideStage.enabled
                onActivated: contextMenu.popup()
            }
            TvOSInGameMenu {
                id: contextMenu
                menu: root.model.menu
                session: root.model.session
                onDevicesRequested: root.model.requestListDevices()
            }

            LoadingPanel {
                objectName: "synchronisingNotice"
                visible: root.model.seeking
                key: "player.synchronizing.video"
            }
        }
    }

    // The end-of-ride question.
    CustomAlertLayer {
        objectName: "closeAlert"
        alert: root.model.session.closeAlert
        shown: root.model.session.showAlertClose
    }

    // A failed final save: the rider is told before the workout closes.
    CustomAlertLayer {
        objectName: "saveFailureAlert"
        alert: root.model.saveFailureAlert
        shown: root.model.showSaveFailure
    }

    Component.onDestruction: model.screenDisappeared()
}
