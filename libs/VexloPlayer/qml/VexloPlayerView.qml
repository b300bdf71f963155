import QtQuick
import VexloPlayer

// A class video filling the view (aspect-fill, cropped at the edges), without playback controls:
// playback is driven only through the player layer. When the view goes away it pauses the player
// and ends the layer's observations.
Item {
    id: root

    // A VexloPlayerLayerHandle made by the workout.
    required property QtObject player
    readonly property bool readyForDisplay: bridge.readyForDisplay

    VideoSurface {
        id: output
        anchors.fill: parent
        // Nothing is drawn before the first picture.
        visible: bridge.readyForDisplay
    }

    // Drags over the video are taken and do nothing, so nothing behind it receives them.
    DropArea {
        anchors.fill: parent
        onEntered: drag => drag.accepted = true
    }

    PlayerViewBridge {
        id: bridge
        player: root.player
        videoSink: output.videoSink
    }

    onWidthChanged: bridge.resize(width, height)
    onHeightChanged: bridge.resize(width, height)
    Component.onDestruction: bridge.dismantle()
}
