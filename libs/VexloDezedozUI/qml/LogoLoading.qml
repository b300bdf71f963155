import QtQuick
import VexloDezedozUI

// The loading indicator: the logo, always white, pulsing from transparent to opaque and back
// (1.2 s each way) while it is on screen. `color` is kept but does not change the drawing.
VexloImage {
    id: root

    property color color: Theme.primaryVexlo
    property real trimAnimation: 0

    foregroundColor: Theme.white
    renderingMode: VexloImage.Template
    opacity: trimAnimation

    SequentialAnimation on trimAnimation {
        loops: Animation.Infinite
        running: true
        NumberAnimation { from: 0; to: 1; duration: 1200; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1; to: 0; duration: 1200; easing.type: Easing.InOutQuad }
    }
}
