import QtQuick
import VexloDezedozUI

// The card look around its content: a thin border (0.5 points, gray at 30 %) with rounded corners
// and a soft shadow 4 points below it; no fill. The same in both colour schemes.
Item {
    id: root

    property real cornerRadius: 4
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Repeater {
        model: 4
        Rectangle {
            required property int index
            x: -index
            y: 4 - index
            width: root.width + 2 * index
            height: root.height + 2 * index
            radius: root.cornerRadius + index
            color: Theme.clear
            border.width: 1
            border.color: Theme.opacity(Theme.black, 0.1)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: Theme.clear
        border.width: 0.5
        border.color: Theme.opacity(Theme.secondary40, 0.3)
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
