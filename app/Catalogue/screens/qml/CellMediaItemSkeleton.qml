import QtQuick
import VexloDezedozUI

// The class cell's placeholder: a 4:3 card with corners of 8 where plain bars stand in for the
// level and language (top), and the graph, duration and title (bottom). It does not move.
Item {
    id: root

    objectName: "cellSkeleton"
    // The largest 4:3 card inside what it is offered.
    readonly property real cardWidth: Math.min(width, height * 4 / 3)

    Accessible.role: Accessible.StaticText
    Accessible.name: "loading class"

    Rectangle {
        anchors.centerIn: parent
        width: root.cardWidth
        height: root.cardWidth * 3 / 4
        radius: 8
        color: Theme.secondary20
        clip: true

        Item {
            anchors.fill: parent
            anchors.margins: 8
            Item {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: 20
                Rectangle { anchors.left: parent.left; width: 64; height: 20; color: Theme.secondary40 }
                Rectangle { anchors.right: parent.right; width: 24; height: 20; color: Theme.secondary40 }
            }
            Column {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                spacing: 16
                Rectangle { width: parent.width; height: 20; color: Theme.secondary40 }
                Rectangle { width: 120; height: 48; color: Theme.secondary60 }
                Rectangle { width: 140; height: 20; color: Theme.secondary60 }
            }
        }
    }
}
