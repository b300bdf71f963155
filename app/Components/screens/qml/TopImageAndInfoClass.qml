import QtQuick
import VexloDezedozUI
import VexloComponents

// A class's header, the one every screen shows: the photo header (picture, shades, route line)
// with, 88 above its lower edge, the class's length over its basic information (300 wide, 32
// apart, 16 in from the leading edge) and the cadence zones at their own size 16 in from the
// trailing edge; clipped to its frame. With `showClose` a Close button lies over the top-leading
// corner, `horizontalPadding` in and `closeTopSpace` down; it only raises `closeTriggered`.
Item {
    id: root

    /// The picture's address, or the screen's own picture view in `photo`.
    property string picture: ""
    property Component photo: null
    /// The screen's facts of its class, which the properties below read unless they are set.
    property ClassHeaderModel header: null
    property string polyline: header ? header.polyline : ""
    property real photoHeight: 440
    /// Display-ready ("45'00''").
    property string durationText: header ? header.durationText : ""
    property string levelKey: header ? header.levelKey : ""
    property string languageName: header ? header.languageName : ""
    property string instructorName: header ? header.instructorName : ""
    property bool instructorKnown: header ? header.instructorKnown : false
    property Component instructorAvatar: null
    /// The cadence zones as `InfoCadenceView` takes them.
    property var cadenceZones: header ? header.cadenceZones : []
    property bool showClose: false
    property real closeTopSpace: 16
    property real horizontalPadding: 16

    signal closeTriggered()

    objectName: "classHeader"
    implicitWidth: photoHeader.implicitWidth
    implicitHeight: photoHeader.implicitHeight
    clip: true

    TopImageWithPolyline {
        id: photoHeader
        objectName: "classHeaderPhoto"
        anchors.fill: parent
        picture: root.picture
        photo: root.photo
        polyline: root.polyline
        photoHeight: root.photoHeight
    }
    Column {
        objectName: "classHeaderInfo"
        // A screen that has not the class's facts (yet) shows the picture alone.
        visible: root.durationText.length > 0
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.bottomMargin: 88
        spacing: 32
        DurationMediaItem {
            objectName: "classHeaderDuration"
            durationText: root.durationText
        }
        BasicInformationOfMedia {
            width: 300
            levelKey: root.levelKey
            languageName: root.languageName
            instructorName: root.instructorName
            instructorKnown: root.instructorKnown
            instructorAvatar: root.instructorAvatar
        }
    }
    InfoCadenceView {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 16
        anchors.bottomMargin: 88
        elements: root.cadenceZones
    }
    CloseButton {
        objectName: "closeClassHeader"
        visible: root.showClose
        x: root.horizontalPadding
        y: root.closeTopSpace
        Accessible.name: text
        onActionTriggered: root.closeTriggered()
    }
}
