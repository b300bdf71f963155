import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI

// Plays and pauses the class: a pause symbol while it plays, a play symbol while it is paused;
// the space bar presses it only while it is on screen and in reach (enabled).
VexloButton {
    id: root

    property bool isPlaying: false
    signal toggled()

    objectName: "playAndPauseButton"
    look: isPlaying ? ButtonLooks.outlineWhite : ButtonLooks.primary
    maxWidth: 384
    fixedHeight: 56
    cornerRadius: 8
    Accessible.name: Localization.localized(isPlaying ? "workout_pause_button" : "workout_play_button",
                                            Localization.revision)
    display: C.AbstractButton.IconOnly
    icon.name: root.isPlaying ? "icon-pause" : "icon-play"
    icon.width: 24
    icon.height: 24
    contentColor: root.isPlaying ? Theme.white : Theme.black
    onClicked: toggled()

    Shortcut {
        sequence: "Space"
        enabled: root.visible && root.enabled
        onActivated: root.toggled()
    }
}
