import QtQuick
import VexloDezedozUI
import VexloComponents
import VexloWorkoutScreen

// The screen a workout opens with: the branded loading layer while the class video loads, then
// the workout screen in the same frame for the rest of the ride; the load-failure alert (the
// screen's standard alert) over the loading layer ends the workout.
Item {
    id: root

    required property LoadPlayerModel model

    objectName: "loadPlayer"
    z: 10

    Rectangle {
        anchors.fill: parent
        color: Theme.secondaryVexlo
    }

    Loader {
        anchors.fill: parent
        sourceComponent: root.model.isReady && root.model.screen ? workout : loading
    }

    Component {
        id: workout
        InGameView { model: root.model.screen }
    }

    Component {
        id: loading
        Item {
            id: layer
            objectName: "loadingLayer"
            opacity: 0

            Component.onCompleted: {
                root.model.loadingAppeared()
                opacity = 1
            }
            Component.onDestruction: root.model.loadingDisappeared()
            Behavior on opacity { NumberAnimation { duration: 700; easing.type: Easing.InOutQuad } }

            Rectangle {
                anchors.fill: parent
                color: Theme.secondaryVexlo
            }
            // The animated logo, 150 by 150 in the middle. The kit draws it white whatever colour
            // it is given; it pulses, so a picture may catch it grey or not at all.
            LogoLoading {
                objectName: "loadingLogo"
                anchors.centerIn: parent
                width: 150
                height: 150
                name: "logo"
                color: Theme.primaryVexlo
                Accessible.role: Accessible.Heading
                Accessible.name: "Vexlo"
            }
            Item {
                anchors.fill: parent
                anchors.margins: 16

                // The brand mark in the top leading corner.
                VexloImage {
                    objectName: "brandMark"
                    anchors.left: parent.left
                    anchors.top: parent.top
                    width: 32
                    height: 32
                    name: "logo"
                    foregroundColor: Theme.white
                }
                Row {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 120
                    spacing: 16

                    Image {
                        objectName: "classPicture"
                        visible: root.model.picture.toString().length > 0
                        width: visible ? 120 : 0
                        height: 120
                        source: root.model.picture
                        fillMode: Image.PreserveAspectCrop
                        clip: true
                    }
                    Column {
                        id: info
                        width: parent.width - (root.model.picture.toString().length > 0 ? 136 : 0)
                        anchors.bottom: parent.bottom
                        spacing: 8

                        HeadingS {
                            objectName: "loadingTitle"
                            width: parent.width
                            text: root.model.title
                            color: Theme.white
                            elide: Text.ElideRight
                        }
                        Rectangle {
                            width: parent.width
                            height: 2
                            color: Theme.white
                        }
                        // The instructor chip: the round picture (the mark on a round ground until
                        // it is there) and the name; "Loading..." while the instructor is not known.
                        // The picture comes cut round: a clipping item would cut it square.
                        Row {
                            objectName: "loadingInstructor"
                            height: 24
                            spacing: 16
                            Item {
                                visible: root.model.instructorName.length > 0
                                width: 24
                                height: 24
                                Rectangle {
                                    anchors.fill: parent
                                    visible: root.model.instructorAvatar.toString().length === 0
                                    radius: 12
                                    color: Theme.secondary60
                                    VexloImage {
                                        anchors.fill: parent
                                        anchors.margins: 3
                                        name: "logo"
                                        foregroundColor: Theme.white
                                    }
                                }
                                Image {
                                    objectName: "instructorAvatar"
                                    anchors.fill: parent
                                    visible: root.model.instructorAvatar.toString().length > 0
                                    source: root.model.instructorAvatar
                                    fillMode: Image.PreserveAspectFit
                                    smooth: true
                                    mipmap: true
                                }
                            }
                            BodyS {
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.model.instructorName.length > 0
                                      ? root.model.instructorName
                                      : Localization.localized("Loading...", Localization.revision)
                                color: Theme.white
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                        // The running bar: each bar swings 0.1 s behind the one before it.
                        Item {
                            width: parent.width
                            height: 20
                            Row {
                                anchors.bottom: parent.bottom
                                spacing: 3
                                rotation: 180
                                Repeater {
                                    model: root.model.bars(info.width)
                                    delegate: Rectangle {
                                        required property int index
                                        anchors.bottom: parent ? parent.bottom : undefined
                                        width: 2
                                        height: 20
                                        color: Theme.primaryVexlo
                                        SequentialAnimation on height {
                                            running: true
                                            PauseAnimation { duration: root.model.barStart(index) }
                                            SequentialAnimation {
                                                loops: Animation.Infinite
                                                NumberAnimation { to: 10; duration: 700; easing.type: Easing.InOutQuad }
                                                NumberAnimation { to: 20; duration: 700; easing.type: Easing.InOutQuad }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The screen's standard alert: the video that did not load.
    PlatformAlert { presenter: root.model.alerts }
}
