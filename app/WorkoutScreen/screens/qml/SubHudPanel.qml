import QtQuick
import VexloDezedozUI
import VexloWorkoutScreen

// The in-game menu's place beside the head-up display: for now it holds the workout's two
// controls, play/pause and ending the ride.
Rectangle {
    id: root

    required property InGameSessionModel session

    objectName: "subHudPanel"
    width: 360
    color: Theme.opacity(Theme.secondaryVexlo, 0.85)
    radius: 8

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 16

        PlayAndPauseButton {
            width: parent.width
            isPlaying: root.session.isPlaying
            onToggled: root.session.togglePlay()
        }
        VexloButton {
            objectName: "endWorkoutButton"
            width: parent.width
            look: ButtonLooks.outlineWhite
            key: "workout_end_button"
            Accessible.name: text
            onClicked: root.session.requestClose()
        }
    }
}
