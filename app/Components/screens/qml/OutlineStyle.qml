import QtQuick
import VexloDezedozUI
import VexloComponents

// The outlined box around content: 32 points high, `horizontalPadding` on each side inside a
// 2-point border of `strokeColor` with corners of `radius`; content taller than the box is cut.
// The content binds its own colours to `foregroundColor`.
Item {
    id: root

    property color foregroundColor: Theme.white
    property color strokeColor: Theme.white
    property real radius: ComponentStyles.outlineButtonRadius
    property real horizontalPadding: 0
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width + 2 * horizontalPadding
    implicitHeight: ComponentStyles.outlineHeight

    Item {
        x: root.horizontalPadding
        width: root.width - 2 * root.horizontalPadding
        height: ComponentStyles.outlineHeight
        clip: true
        Item {
            id: holder
            anchors.centerIn: parent
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    Rectangle {
        objectName: "outline"
        anchors.fill: parent
        color: Theme.clear
        radius: root.radius
        border.width: ComponentStyles.outlineLineWidth
        border.color: root.strokeColor
        antialiasing: true
    }
}
