import QtQuick
import VexloDezedozUI

// One class in the catalogue grid: its picture area with the title, length, level and language
// over it. The texts come display-ready from the class list model.
Rectangle {
    id: root

    property string title: ""
    property string durationText: ""
    property string levelKey: ""
    property string language: ""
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

    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: 8
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.secondary80 }
            GradientStop { position: 1.0; color: Theme.secondaryVexlo }
        }
    }
    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 8
        HeadingXS {
            width: parent.width
            text: root.title
            color: Theme.white
            elide: Text.ElideRight
        }
        Row {
            spacing: 8
            Tag { text: root.durationText }
            Tag { key: root.levelKey; backgoundColor: Theme.secondary60; textColor: Theme.white }
            Tag { text: root.language; backgoundColor: Theme.secondary60; textColor: Theme.white }
        }
    }
    HoverHandler { id: hover }
    TapHandler { onTapped: root.clicked() }
}
