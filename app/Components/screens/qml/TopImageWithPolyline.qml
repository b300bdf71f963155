import QtQuick
import QtQuick.Shapes
import VexloDezedozUI
import VexloComponents

// The photo header: a class's picture across the width at a fixed height (440 unless given),
// shaded with the secondary colour towards its bottom and its two sides, the class's route line
// across its bottom (20 high, 32 above the edge) and, above the line, the caller's content (none
// by default). Until the picture is there, and for good when it cannot be had, a placeholder
// gradient stands in for it. A screen whose pictures come another way hands in its own picture
// view as `photo`, which then fills the block in place of the address's picture and placeholder.
Item {
    id: root

    /// The picture's address; empty: the placeholder.
    property string picture: ""
    /// The route line (encoded polyline).
    property string polyline: ""
    property real photoHeight: 440
    /// Laid above the route line, 16 in from each side; none by default.
    property Component content: null
    /// The picture view filling the block; none: the picture at `picture`.
    property Component photo: null

    implicitHeight: photoHeight
    implicitWidth: 1280

    Item {
        id: block
        objectName: "topImagePhoto"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: root.photoHeight
        clip: true

        Rectangle { anchors.fill: parent; color: Theme.secondaryVexlo }
        Loader {
            anchors.fill: parent
            active: root.photo !== null
            sourceComponent: root.photo
        }
        // The placeholder: the secondary colour to faint black, top-leading to bottom-trailing.
        Shape {
            anchors.fill: parent
            visible: root.photo === null && photo.status !== Image.Ready
            ShapePath {
                strokeWidth: -1
                fillGradient: LinearGradient {
                    x1: 0; y1: 0
                    x2: block.width; y2: block.height
                    GradientStop { position: 0; color: Theme.secondaryVexlo }
                    GradientStop { position: 1; color: Theme.opacity(Theme.black, 0.1) }
                }
                startX: 0; startY: 0
                PathLine { x: block.width; y: 0 }
                PathLine { x: block.width; y: block.height }
                PathLine { x: 0; y: block.height }
                PathLine { x: 0; y: 0 }
            }
        }
        Image {
            id: photo
            objectName: "topImagePicture"
            anchors.fill: parent
            visible: root.photo === null
            source: root.photo === null ? root.picture : ""
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
        // Bottom shade: from the centre down to the edge.
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.5; color: Theme.opacity(Theme.secondaryVexlo, 0) }
                GradientStop { position: 1.0; color: Theme.opacity(Theme.secondaryVexlo, 0.9) }
            }
        }
        // Leading and trailing shades.
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Theme.opacity(Theme.secondaryVexlo, 0.9) }
                GradientStop { position: 0.5; color: Theme.opacity(Theme.secondaryVexlo, 0) }
                GradientStop { position: 1.0; color: Theme.opacity(Theme.secondaryVexlo, 0.9) }
            }
        }
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        spacing: 16

        Loader {
            x: 16
            width: parent.width - 32
            active: root.content !== null
            visible: active
            sourceComponent: root.content
        }
        ZoneLineGraph {
            objectName: "topImageRouteLine"
            width: parent.width
            height: 20
            lineWidth: 4
            polyline: root.polyline
        }
    }
}
