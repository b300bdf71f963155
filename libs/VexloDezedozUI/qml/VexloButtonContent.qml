import QtQuick
import VexloDezedozUI

// A standard button (384 by 56, radius 8) in `look` around any content; `action` on each click.
VexloButton {
    id: root

    default property alias content: holder.data
    signal actionTriggered()

    onClicked: root.actionTriggered()

    contentItem: Item {
        implicitWidth: holder.childrenRect.width
        implicitHeight: holder.childrenRect.height
        Item {
            id: holder
            anchors.centerIn: parent
            width: childrenRect.width
            height: childrenRect.height
        }
    }
}
