import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloCatalogue

// A horizontal strip of class cells over a class list (the instructor's other classes, the
// dashboard's suggestions); `picked(row)` when one is chosen. Cards keep their size and the
// strip scrolls.
ListView {
    id: root

    property ClassPictures pictures: null
    property real cardWidth: 360
    signal picked(int row)

    objectName: "classCarousel"
    orientation: ListView.Horizontal
    spacing: 24
    clip: true
    implicitHeight: root.cardWidth * 3 / 4 + 16
    delegate: Item {
        id: card
        required property int index
        required property string uuid
        required property string title
        required property string durationText
        required property string levelKey
        required property string language
        required property string polyline
        width: root.cardWidth
        height: root.cardWidth * 3 / 4
        ClassCell {
            anchors.fill: parent
            uuid: card.uuid
            title: card.title
            durationText: card.durationText
            levelKey: card.levelKey
            language: card.language
            polyline: card.polyline
            pictures: root.pictures
            onClicked: root.picked(card.index)
        }
    }
    C.ScrollBar.horizontal: C.ScrollBar {}
}
