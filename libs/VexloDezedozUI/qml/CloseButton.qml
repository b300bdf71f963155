import QtQuick
import VexloDezedozUI

// A close button: the localised `text` in body medium and `color`, drawn with the press-highlight
// style (clear outline, radius 8) around `padding`, shown 16 points left of its layout slot.
CustomFocusButton {
    id: root

    property color color: Theme.white
    signal actionTriggered()

    key: "Close"
    textColor: color
    colorLineNotFocused: Theme.clear
    cornerRadius: 8
    font: Fonts.bodyM
    topPadding: 8
    leftPadding: 16
    bottomPadding: 8
    rightPadding: 16
    transform: Translate { x: -16 }

    onClicked: root.actionTriggered()
}
