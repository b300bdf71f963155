import QtQuick
import VexloDezedozUI

// A short text as a tag: one line in the footnote style, 8 points of padding at the sides and 2
// at top and bottom, on a rounded (radius 4) background.
Rectangle {
    id: root

    property color backgoundColor: Theme.primaryVexlo
    property color textColor: Theme.secondaryVexlo
    property string text: ""
    property string key: ""

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 4
    radius: 4
    color: backgoundColor

    Text {
        id: label
        anchors.centerIn: parent
        text: root.key.length > 0 ? Localization.localized(root.key, Localization.revision) : root.text
        font.pixelSize: 13
        color: root.textColor
        horizontalAlignment: Text.AlignHCenter
    }
}
