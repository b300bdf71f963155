import QtQuick
import QtMultimedia
import VexloPlayer

// The looping, silent intro video behind the sign-in screens: edge to edge under a black veil
// at 40 % opacity. It starts when it comes on screen and lets go of its player when it leaves.
Item {
    id: root

    // A PlayerControllerHandle.
    required property QtObject controller
    readonly property bool readyForDisplay: bridge.readyForDisplay

    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.4
    }

    VideoPresentationBridge {
        id: bridge
        controller: root.controller
        videoSink: output.videoSink
    }

    Component.onCompleted: bridge.appear()
    Component.onDestruction: bridge.disappear()
}
