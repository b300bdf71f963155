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

    Rectangle {
        id: circle
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height)
        height: width
        radius: width / 2
        color: root.front
        scale: 4.0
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
        color: "white"
        opacity: 0
        scale: 1
        style: Text.Raised
        styleColor: Theme.opacity(Theme.secondaryVexlo, 0.4)
    }

    ParallelAnimation {
        id: tickAnimation
        SpringAnimation { target: number; property: "scale"; from: 1.0; to: 0.5; spring: 3.5; damping: 0.25 }
        NumberAnimation { target: number; property: "opacity"; from: 0.2; to: 1.0; duration: 300; easing.type: Easing.InOutQuad }
        SpringAnimation { target: circle; property: "scale"; from: 4.0; to: 0.7; spring: 3.5; damping: 0.5 }
    }

    Connections {
        target: root.model
        function onCountDownChanged() { tickAnimation.restart() }
    }

    Component.onCompleted: model.countDownAppeared()
}
