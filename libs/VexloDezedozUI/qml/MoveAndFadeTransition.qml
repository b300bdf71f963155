import QtQuick
import VexloDezedozUI

// The kit's move-and-fade transitions for views' add, remove and replace animations. Each is
// asymmetric: `moveFromBottomAndFade` enters from the bottom and leaves toward the top,
// `moveFromTopFade` enters from the top and leaves toward the bottom, `moveLateralAndFade` enters
// from the leading side and leaves toward the trailing side. Set `removal` for the leaving half and
// `distance` to the container's size along the move. The timing is the caller's (`duration`).
Transition {
    id: root

    enum Kind { MoveFromBottomAndFade, MoveFromTopFade, MoveLateralAndFade }

    property int kind: MoveAndFadeTransition.MoveLateralAndFade
    property bool removal: false
    property real distance: 64
    property int duration: 350

    readonly property bool lateral: kind === MoveAndFadeTransition.MoveLateralAndFade
    // Insertion starts away from the target on the entering edge; removal ends away on the other.
    readonly property real edgeOffset: Geometry.transitionOffset(kind, removal, distance)

    ParallelAnimation {
        NumberAnimation {
            property: root.lateral ? "x" : "y"
            from: root.removal ? undefined : root.edgeOffset
            to: root.removal ? root.edgeOffset : 0
            duration: root.duration
        }
        NumberAnimation {
            property: "opacity"
            from: root.removal ? 1 : 0
            to: root.removal ? 0 : 1
            duration: root.duration
        }
    }
}
