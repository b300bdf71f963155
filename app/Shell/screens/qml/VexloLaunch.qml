import QtQuick
import VexloDezedozUI
import VexloShell

// The launch animation: the theme field, a circle of the primary colour growing to two and a half
// times its fitted size in 0.4 s, and over them the logo layer: the primary colour with the
// logo's frames (320 by 320, 0.05 s each, multiplied over it) in the middle. Its clock reports the end, a little over
// three seconds after it comes on screen.
Rectangle {
    id: root

    required property VexloLaunchModel model
    signal shown()

    objectName: "vexloLaunch"
    color: Theme.secondaryVexlo
    // The grown circle stays inside the launch's own room, off the window's menu row.
    clip: true

    Rectangle {
        id: circle
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height)
        height: width
        radius: width / 2
        color: Theme.primaryVexlo
        scale: 0
        NumberAnimation on scale {
            from: 0
            to: 2.5
            duration: 400
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.4, 0.0, 0.8, 1.0, 1.0, 1.0]
        }
    }
    // The logo layer.
    Rectangle {
        objectName: "logoAnimation"
        anchors.fill: parent
        color: Theme.primaryVexlo

        // Multiplied over the colour beneath: the frames are drawn in one ink, so the product is
        // that ink times the primary colour, where the ink covers.
        VexloImage {
            objectName: "loadingScene"
            anchors.centerIn: parent
            width: 320
            height: 320
            // A frame is drawn once per turn of the logo: kept in the image cache, the frames
            // would stay in memory long after the launch.
            cache: false
            mipmap: false
            name: root.model.frameName
            renderingMode: VexloImage.Template
            foregroundColor: Theme.launchFrameInk
            // What a screen reader says while the program starts.
            Accessible.role: Accessible.StaticText
            Accessible.name: Localization.localized("launch_greeting", Localization.revision)
        }
    }
    Component.onCompleted: {
        root.model.start()
        root.shown()
    }
    Component.onDestruction: root.model.stop()
}
