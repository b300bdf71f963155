import QtQuick
import VexloPlayer

// The looping, silent intro video behind the sign-in screens: edge to edge under a veil of
// `veilColor` (the theme's black, given by the screen: this library sits below the theme) at 40 %
// opacity. It starts once the window has drawn it, is made again when it fails or shows
// nothing, and lets go of its player when it leaves.
Item {
    id: root

    // A PlayerControllerHandle.
    required property QtObject controller
    required property color veilColor
    readonly property bool readyForDisplay: bridge.readyForDisplay

    VideoSurface {
        id: output
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        color: root.veilColor
        opacity: 0.4
    }

    VideoPresentationBridge {
        id: bridge
        controller: root.controller
        videoSink: output.videoSink
        view: root
    }

    Component.onCompleted: bridge.appear()
    Component.onDestruction: bridge.disappear()
}
