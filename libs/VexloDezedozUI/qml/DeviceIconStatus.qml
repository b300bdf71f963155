import QtQuick
import VexloDezedozUI

// The status dot of a device row: a filled success dot when connected, a white ring when not, a
// zone4 ring when the device cannot be used, and a white ring with a spinning arc while connecting.
// The spinner starts turning at `startTime` (monotonic milliseconds, Extensions.monotonicNow()),
// after a 0.2 s delay, one turn per 0.35 s; it stops when the state changes or the icon goes.
Item {
    id: root

    enum States { Connected, Connecting, Disconnected, CannotUse }

    property int deviceState: DeviceIconStatus.Disconnected
    property real startTime: 0
    property bool isAnimating: false

    readonly property bool spinnerShown: deviceState === DeviceIconStatus.Connecting

    implicitWidth: 16
    implicitHeight: 16

    onSpinnerShownChanged: scheduleStart()
    Component.onCompleted: scheduleStart()

    function scheduleStart() {
        if (spinnerShown) {
            startTimer.interval = Extensions.millisecondsUntil(startTime)
            startTimer.restart()
        } else {
            startTimer.stop()
            isAnimating = false
        }
    }

    Timer {
        id: startTimer
        onTriggered: root.isAnimating = true
    }

    Rectangle {
        anchors.centerIn: parent
        width: 16
        height: 16
        radius: 8
        color: root.deviceState === DeviceIconStatus.Connected ? Theme.success : Theme.clear
        border.width: root.deviceState === DeviceIconStatus.Connected ? 0 : 2
        border.color: root.deviceState === DeviceIconStatus.CannotUse ? Theme.zone4 : Theme.white
        antialiasing: true
    }

    RadialCircle {
        id: spinner
        visible: root.spinnerShown
        anchors.centerIn: parent
        width: 10
        height: 10
        color: Theme.white

        SequentialAnimation {
            running: root.isAnimating && root.spinnerShown
            onRunningChanged: if (!running) spinner.rotation = 0
            PauseAnimation { duration: 200 }
            RotationAnimation {
                target: spinner
                from: 0
                to: 360
                duration: 350
                loops: Animation.Infinite
            }
        }
    }
}
