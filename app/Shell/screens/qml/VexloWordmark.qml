import QtQuick
import VexloDezedozUI

// The program's logo as a word mark (no logo picture ships), pulsing while `pulsing` is set.
HeadingXXL {
    id: root

    property bool pulsing: true

    text: "VEXLO"
    color: Theme.white
    font.letterSpacing: 12
    horizontalAlignment: Text.AlignHCenter
    Accessible.role: Accessible.Heading
    Accessible.name: "Vexlo"

    SequentialAnimation on opacity {
        running: root.pulsing
        loops: Animation.Infinite
        NumberAnimation { from: 1; to: 0.3; duration: 1200; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 0.3; to: 1; duration: 1200; easing.type: Easing.InOutQuad }
    }
}
