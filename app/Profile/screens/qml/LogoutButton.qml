import QtQuick
import VexloDezedozUI

// Sign-out: full width, 56 high, white on the error colour; each press emits `actionTriggered` once.
VexloButton {
    id: root

    signal actionTriggered()

    objectName: "logoutButton"
    key: "configuration_close_session"
    look: ButtonLooks.solid(Theme.error, Theme.white, Fonts.bodyL)
    maxWidth: Infinity
    fixedHeight: 56
    cornerRadius: 8
    onClicked: root.actionTriggered()
}
