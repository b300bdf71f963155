import QtQuick
import VexloDezedozUI
import VexloWorkoutScreen

// The start countdown: "3", "2", "1", "Go" over alternating theme colours, a tick every 1.1 s.
// Each tick restarts the number's spring and fade and the circle's shrink.
Item {
    id: root

    required property InGameScreenModel model

    readonly property color front: model.countDownPrimaryBackground ? Theme.secondaryVexlo : Theme.primaryVexlo
    readonly property bool isGo: model.countDownIsGo

    objectName: "countDownView"
    Accessible.role: Accessible.StaticText
    Accessible.name: model.countDownText

    Rectangle {
        anchors.fill: parent
        color: root.model.countDownPrimaryBackground ? Theme.primaryVexlo : Theme.secondaryVexlo
    }

    // Sized, not scaled: the software renderer draws a circle as a picture of its own size and
    // scales that without smoothing, which leaves a grown circle's edge in steps. Past the window's
    // diagonal it covers the whole window, so it grows no further.
    Rectangle {
        id: circle
        property real zoom: 4.0
        anchors.centerIn: parent
        width: Math.min(Math.min(parent.width, parent.height) * zoom, Math.hypot(parent.width, parent.height) + 2)
        height: width
        radius: width / 2
        color: root.front
    }

    Text {
        id: number
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: -5
        anchors.verticalCenterOffset: 20
        text: root.model.countDownText
        font: Fonts.gothic(root.isGo ? 320 : 440)
        fontSizeMode: Text.Fit
        minimumPixelSize: (root.isGo ? 320 : 440) / 2
        color: Theme.white
        opacity: 0
        scale: 1
        style: Text.Raised
        styleColor: Theme.opacity(Theme.secondaryVexlo, 0.4)
    }

    ParallelAnimation {
        id: tickAnimation
        SpringAnimation { target: number; property: "scale"; from: 1.0; to: 0.5; spring: 3.5; damping: 0.25 }
        NumberAnimation { target: number; property: "opacity"; from: 0.2; to: 1.0; duration: 300; easing.type: Easing.InOutQuad }
        SpringAnimation { target: circle; property: "zoom"; from: 4.0; to: 0.7; spring: 3.5; damping: 0.5 }
    }

    Connections {
        target: root.model
        function onCountDownTickChanged() { tickAnimation.restart() }
    }

    Component.onCompleted: model.countDownAppeared()
}
