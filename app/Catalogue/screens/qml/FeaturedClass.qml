import QtQuick
import VexloDezedozUI
import VexloCatalogue

// The dashboard's featured class: the section title above the class's big picture with its
// title and a play badge; a click runs `clicked`. Nothing at all without a class.
Column {
    id: root

    property string uuid: ""
    property string title: ""
    property ClassPictures pictures: null
    signal clicked()

    objectName: "featuredClass"
    visible: root.uuid.length > 0
    spacing: 24

    Heading2XS { x: 16; key: "dashboard_title_featured_class_section"; color: Theme.captionText }
    Rectangle {
        width: root.width
        height: width * 9 / 16
        radius: 8
        clip: true
        color: Theme.secondaryVexlo
        border.width: hover.hovered ? 2 : 0
        border.color: Theme.primaryVexlo
        Accessible.role: Accessible.Button
        Accessible.name: root.title
        Accessible.onPressAction: root.clicked()

        ClassPicture {
            anchors.fill: parent
            pictures: root.pictures
            uuid: root.uuid
            big: true
            placeholderStart: Theme.secondaryVexlo
            placeholderEnd: Theme.opacity(Theme.black, 0.1)
        }
        HeadingS { x: 32; y: 32; text: root.title; color: Theme.white }
        Rectangle {
            anchors.centerIn: parent
            width: 64
            height: 64
            radius: 32
            color: Theme.primaryVexlo
            Text {
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: 3
                text: "\u25B6"
                font.pixelSize: 28
                color: Theme.secondaryVexlo
            }
        }
        HoverHandler { id: hover }
        TapHandler { onTapped: root.clicked() }
    }
}
