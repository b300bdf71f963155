import QtQuick
import VexloDezedozUI

// Slides and fades its content sideways by the caller's amount (0 in place, 1 moved out):
// opacity 1 - amount, moved amount x offsetX points toward the trailing side. Changes of the amount
// animate ease-in-out over `duration` seconds after `delay` seconds.
Item {
    id: root

    property real animationAmount: 0
    property real delay: 0
    property real offsetX: 32
    property real duration: 0.7
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        width: root.width
        height: root.height
        opacity: Geometry.lateralOpacity(root.animationAmount)
        x: Geometry.lateralOffset(root.animationAmount, root.offsetX)
        Behavior on x {
            SequentialAnimation {
                PauseAnimation { duration: root.delay * 1000 }
                NumberAnimation { duration: root.duration * 1000; easing.type: Easing.InOutQuad }
            }
        }
        Behavior on opacity {
            SequentialAnimation {
                PauseAnimation { duration: root.delay * 1000 }
                NumberAnimation { duration: root.duration * 1000; easing.type: Easing.InOutQuad }
            }
        }
    }
}
