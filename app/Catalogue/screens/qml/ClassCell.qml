import QtQuick
import VexloDezedozUI
import VexloComponents
import VexloCatalogue

// One class wherever classes are listed as pictures: its small picture under a dark scrim (a
// gradient until the picture is there), level (in capitals) and language along the top, its zone graph,
// length and title along the bottom. The texts come display-ready from the class list model. The scrim is painted
// into the picture: a grid of cells is redrawn whole on every frame of a scroll.
Rectangle {
    id: root

    property string uuid: ""
    property string title: ""
    property string durationText: ""
    property string levelKey: ""
    property string language: ""
    property string polyline: ""
    property ClassPictures pictures: null
    signal clicked()

    objectName: "classCell"
    radius: 8
    color: Theme.secondaryVexlo
    border.width: hover.hovered ? 2 : 0
    border.color: Theme.primaryVexlo
    clip: true

    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: root.clicked()

    // Everything inside the cell's rim: the picture covers it, so under the software renderer it
    // is kept as one opaque image once the picture is there, and a frame of a scroll copies it.
    // Without it each frame drew every glyph anew and weighed each item against the others for
    // what it hides, which took most of the frame. The image is made only when the picture has
    // arrived: one that arrives into a kept image is not drawn into it (Qt 6.4).
    Item {
        objectName: "classCellFace"
        // Whole pixels: a layer of a fractional size is stretched onto it pixel by pixel, a
        // whole one copied.
        x: 1
        y: 1
        width: Math.floor(root.width - 2)
        height: Math.floor(root.height - 2)
        layer.enabled: GraphicsInfo.api === GraphicsInfo.Software && picture.loaded

        ClassPicture {
            id: picture
            anchors.fill: parent
            pictures: root.pictures
            uuid: root.pictures ? root.uuid : ""
            placeholderStart: Theme.secondary80
            placeholderEnd: Theme.secondaryVexlo
            scrim: Theme.scrim
        }
        // 16 from the cell's sides and 32 from its top (the face stands 1 inside the rim).
        Row {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 15
            anchors.rightMargin: 15
            anchors.topMargin: 31
            Heading3XS {
                text: MediaItemTexts.upperCased(Localization.localized(root.levelKey, Localization.revision))
                color: Theme.white
                opacity: 0.5
                width: parent.width - lang.width
            }
            Heading3XS { id: lang; text: root.language; color: Theme.white; opacity: 0.5 }
        }
        // The class's zone graph, across the whole picture above its length and title.
        ZoneLineGraph {
            objectName: "classCellGraph"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: texts.top
            anchors.bottomMargin: 32
            lineWidth: 4
            polyline: root.polyline
        }
        // The length, 32 high, and the title: 32 apart, 32 above the cell's bottom.
        Column {
            id: texts
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 15
            anchors.rightMargin: 15
            anchors.bottomMargin: 31
            spacing: 32
            // A 32-high slot: the field keeps its own height, centred on it.
            Item {
                objectName: "classCellDuration"
                width: parent.width
                height: 32
                VerticalFieldValueAndText {
                    anchors.verticalCenter: parent.verticalCenter
                    value: root.durationText
                    field: "CELL.MEDIA.TIME"
                }
            }
            HeadingXS {
                width: parent.width
                text: root.title
                color: Theme.white
                elide: Text.ElideRight
            }
        }
    }
    HoverHandler { id: hover }
    TapHandler { onTapped: root.clicked() }
}
