import QtQuick
import VexloDezedozUI
import VexloCatalogue
import VexloComponents

// One class before it is ridden: the header (big picture, length, level, language, instructor,
// cadence zones, close), the title with the start button and the readiness button, and the
// instructor's other classes.
// The screen asks its host to close it (`closeRequested`: its Close, or the class starting); the
// host presents the sheets it asks for.
Rectangle {
    id: root

    required property DetailScreenModel model
    signal closeRequested()
    objectName: "detailMediaItemView"
    color: Theme.secondaryVexlo

    Component.onCompleted: root.model.appear()
    Component.onDestruction: root.model.disappear()
    Connections {
        target: root.model
        function onCloseRequested() { root.closeRequested() }
    }

    Flickable {
        id: scroll
        objectName: "detailScroll"
        anchors.fill: parent
        contentHeight: content.implicitHeight + 32
        clip: true

        Column {
            id: content
            width: scroll.width
            spacing: 0

            TopImageAndInfoClass {
                objectName: "detailHeader"
                width: parent.width
                photo: Component {
                    ClassPicture {
                        pictures: root.model.pictures
                        uuid: root.model.uuid
                        big: true
                        placeholderStart: Theme.secondary60
                        placeholderEnd: Theme.secondaryVexlo
                    }
                }
                header: root.model.header
                instructorAvatar: Component {
                    ClassPicture {
                        pictures: root.model.pictures
                        pictureKey: root.model.header.avatarKey
                        visible: loaded
                        circular: true
                    }
                }
                showClose: true
                closeTopSpace: 16
                horizontalPadding: 16
                onCloseTriggered: root.model.close()
            }

            Column {
                x: 16
                width: parent.width - 32
                topPadding: 24
                spacing: 16
                HeadingS { objectName: "detailTitle"; width: parent.width; text: root.model.title; color: Theme.white; wrapMode: Text.WordWrap }
                Row {
                    objectName: "detailActions"
                    height: 56
                    spacing: 32
                    // The readiness popup hangs over the texts below.
                    z: 1
                    VexloButton {
                        objectName: "startClass"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 384
                        key: "DETAIL.CLASS.STARTBTN.TITLE"
                        busy: root.model.startPending
                        Accessible.description: root.model.startPending ? waiting.text : ""
                        onClicked: root.model.startClass()

                        // The question before a class starts with no device connected, hung
                        // under the start button; closing it goes without an answer.
                        CustomItemPopover {
                            id: deviceQuestion
                            objectName: "deviceQuestion"
                            onDismissed: root.model.dismissQuestion()
                        }
                        Binding {
                            target: deviceQuestion
                            property: "item"
                            value: root.model.askingDeviceNotConnected ? root.model.deviceQuestion : null
                        }
                    }
                    Loader {
                        anchors.verticalCenter: parent.verticalCenter
                        active: root.model.readinessButton !== null
                        sourceComponent: PopupSemaphoreButton { model: root.model.readinessButton }
                    }
                }
                BodyM {
                    id: waiting
                    objectName: "detailStartWaiting"
                    width: parent.width
                    visible: root.model.startPending
                    text: Localization.localized("DETAIL.CLASS.START.WAITING", Localization.revision)
                    color: Theme.white
                    wrapMode: Text.WordWrap
                }
                BodyM {
                    objectName: "detailFailure"
                    width: parent.width
                    visible: root.model.failure.length > 0
                    text: Localization.localizedWith("DETAIL.CLASS.ERROR.REFRESH", [root.model.failure], Localization.revision)
                    color: Theme.error
                    wrapMode: Text.WordWrap
                }
                DescriptionTextOfMedia {
                    width: parent.width
                    visible: root.model.descriptionText.length > 0
                    descriptionText: root.model.descriptionText
                }
            }

            // The instructor's section, 56 below the description and 64 above the end.
            Item {
                width: parent.width
                visible: root.model.header.instructorKnown
                height: visible ? 56 + instructorSection.implicitHeight + 64 : 0
                CustomSection {
                    id: instructorSection
                    objectName: "instructorSection"
                    y: 56
                    width: parent.width
                    horizontalPadding: 16
                    // Formatted here; the section looks the text up once more, shown as it is.
                    title: Localization.localizedWith("DETAIL.MORE.ABOUT.INSTRUCTOR", [root.model.header.instructorName],
                                                      Localization.revision)
                    ClassCarousel {
                        x: 8
                        width: instructorSection.width - 16
                        height: implicitHeight
                        model: root.model.otherClasses
                        pictures: root.model.pictures
                        onPicked: (row) => { scroll.contentY = 0; root.model.selectOtherClass(row) }
                    }
                }
            }
        }
        // No scroll bar: the column scrolls by wheel, touch pad and drag.
    }
}
