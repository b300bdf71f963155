import QtQuick
import VexloDezedozUI

// The loading indicator: the logo, always white, pulsing from transparent to opaque and back
// (1.2 s each way, eased in and out) while it is on screen. `color` is kept but does not change
// the drawing. Hidden, it stands still: a pulse running under a hidden parent still redraws the
// window.
VexloImage {
    id: root

    property color color: Theme.primaryVexlo
    property real trimAnimation: 0
    /// When the pulse began (Date.now(), in ms): by default the moment the logo shows, each time it
    /// shows. A logo that takes over from another (the window's first frames draw one before the
    /// program's own) is given that one's, so the pulse goes on where it was instead of starting
    /// again from transparent.
    property double pulseOrigin: NaN

    readonly property int pulseMilliseconds: 1200

    foregroundColor: Theme.white
    renderingMode: VexloImage.Template
    opacity: trimAnimation

    function pulseAt(elapsed) {
        const phase = (elapsed % (2 * pulseMilliseconds)) / pulseMilliseconds
        const rising = phase < 1 ? phase : 2 - phase
        return rising < 0.5 ? 2 * rising * rising : 1 - 2 * (1 - rising) * (1 - rising)
    }

    // The pulse at its moment from the first frame on, when it goes on from a given origin.
    Component.onCompleted: {
        if (visible && !isNaN(pulseOrigin))
            trimAnimation = pulseAt(Math.max(0, Date.now() - pulseOrigin))
    }

    FrameAnimation {
        property double origin: NaN
        running: root.visible
        onRunningChanged: {
            if (!running)
                origin = NaN
        }
        onTriggered: {
            if (isNaN(origin))
                origin = isNaN(root.pulseOrigin) ? Date.now() : root.pulseOrigin
            root.trimAnimation = root.pulseAt(Math.max(0, Date.now() - origin))
        }
    }
}
