import QtQuick
import VexloDezedozUI

// The loading indicator: the logo, always white, pulsing from transparent to opaque and back
// (1.2 s each way) while it is on screen. `color` is kept but does not change the drawing.
// Hidden, it stands still: a pulse running under a hidden parent still redraws the window.
VexloImage {
    id: root

    property color color: Theme.primaryVexlo
    property real trimAnimation: 0

    foregroundColor: Theme.white
    renderingMode: VexloImage.Template
    opacity: trimAnimation

    SequentialAnimation on trimAnimation {
        loops: Animation.Infinite
        running: root.visible
        NumberAnimation { from: 0; to: 1; duration: 1200; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1; to: 0; duration: 1200; easing.type: Easing.InOutQuad }
    }
}
