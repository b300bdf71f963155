import QtQuick
import QtMultimedia
import VexloPlayer

// The pictures of one video sink, filling the view (aspect-fill, cropped at the edges). Where the
// window draws through a graphics API this is Qt Multimedia's VideoOutput; Qt Quick's software
// renderer cannot draw VideoOutput's materials, so there the pictures are drawn as images. Which
// one is known once the view is in a window; until then there is no sink.
Item {
    id: root

    readonly property QtObject videoSink: output.item ? output.item.videoSink : null

    Loader {
        id: output
        anchors.fill: parent
        active: root.GraphicsInfo.api !== GraphicsInfo.Unknown
        sourceComponent: root.GraphicsInfo.api === GraphicsInfo.Software ? imageOutput : graphicsOutput
    }

    Component {
        id: graphicsOutput
        VideoOutput {
            fillMode: VideoOutput.PreserveAspectCrop
        }
    }

    Component {
        id: imageOutput
        SoftwareVideoOutput {
            fillMode: SoftwareVideoOutput.PreserveAspectCrop
        }
    }
}
