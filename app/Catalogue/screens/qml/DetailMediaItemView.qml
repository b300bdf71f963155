import QtQuick
import VexloDezedozUI
import VexloCatalogue
import VexloComponents

// One class before it is ridden: the header (big picture, length, level, language, instructor,
// cadence zones, close), the title with the start button and the readiness button, and the
// instructor's other classes.
// The host closes it on the model's `closeRequested` and presents the sheets it asks for.
Rectangle {
    id: root

    required property DetailScreenModel model
    objectName: "detailMediaItemView"
    color: Theme.secondaryVexlo

    Component.onCompleted: root.model.appear()
    Component.onDestruction: root.model.disappear()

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

            Item {
                id: header
                objectName: "detailHeader"
                width: parent.width
                height: Math.min(width * 9 / 16, 640)
                clip: true

                ClassPicture {
                    anchors.fill: parent
                    pictures: root.model.pictures
                    uuid: root.model.uuid
                    big: true
                    placeholderStart: Theme.secondary60
                    placeholderEnd: Theme.secondaryVexlo
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: "#33000000" }
                        GradientStop { position: 1.0; color: "#E6000000" }
                    }
                }
                // The class's zone graph across the bottom of the picture.
                ZoneLineGraph {
                    objectName: "detailHeaderGraph"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    lineWidth: 4
                    polyline: root.model.polyline
                }
                CloseButton {
                    objectName: "closeDetail"
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.leftMargin: 32
                    anchors.topMargin: 16
                    Accessible.name: text
                    onActionTriggered: root.model.close()
                }
                // The length over the basic information (300 wide), 32 apart, 88 above the
                // picture's lower edge.
                Column {
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: 16
                    anchors.bottomMargin: 88
                    spacing: 32
                    DurationMediaItem {
                        objectName: "detailDuration"
                        duration: root.model.duration
                    }
                    BasicInformationOfMedia {
                        width: 300
                        levelKey: root.model.levelKey
                        languageName: root.model.languageName
                        instructorName: root.model.instructorName
                        instructorKnown: root.model.hasInstructor
                        avatarKey: root.model.avatarKey
                        pictures: root.model.pictures
                    }
                }
                // The cadence zones in the UI kit's zone rows; nothing while the class has no
                // stored block.
                Column {
                    id: cadenceZones
                    objectName: "cadenceZones"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.rightMargin: 16
                    anchors.bottomMargin: 88
                    width: 360
                    visible: root.model.cadenceZones.count > 0
                    spacing: 16
                    Row {
                        spacing: 0
                        Heading3XS { key: "DETAIL.ZONES.TITLE.ZONE"; color: Theme.white; width: 72 }
                        Heading3XS { key: "DETAIL.ZONES.TIME.ZONE"; color: Theme.white; width: 96 }
                        Heading3XS { key: "DETAIL.ZONES.CADENCERPM"; color: Theme.white }
                    }
                    ZonesInfoListView {
                        width: parent.width
                        models: ZoneRowsModel { id: zoneRows }
                    }
                    function show() { zoneRows.setCadenceElements(root.model.cadenceZones.elements) }
                    Component.onCompleted: show()
                    Connections {
                        target: root.model.cadenceZones
                        function onElementsChanged() { cadenceZones.show() }
                    }
                }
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
                        onClicked: root.model.startClass()
                    }
                    Loader {
                        anchors.verticalCenter: parent.verticalCenter
                        active: root.model.readinessButton !== null
                        sourceComponent: PopupSemaphoreButton { model: root.model.readinessButton }
                    }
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
                visible: root.model.hasInstructor
                height: visible ? 56 + instructorSection.implicitHeight + 64 : 0
                CustomSection {
                    id: instructorSection
                    objectName: "instructorSection"
                    y: 56
                    width: parent.width
                    horizontalPadding: 16
                    // Formatted here; the section looks the text up once more, shown as it is.
                    title: Localization.localizedWith("DETAIL.MORE.ABOUT.INSTRUCTOR", [root.model.instructorName],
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

    // The question before a class starts with no device connected; a click beside it goes
    // without an answer.
    CustomAlertLayer {
        objectName: "deviceQuestion"
        alert: root.model.deviceQuestion
        shown: root.model.askingDeviceNotConnected
        onDismissed: root.model.dismissQuestion()
    }
}
