import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI

// The outlined press-highlight button: a thin outline in `colorLineNotFocused`, at least 32 by 32
// points; pressed, it fills with the primary colour at 80 % and its content grows from 98 % to
// full size. The outline never changes. Font and title colour come from the surroundings.
C.Button {
    id: root

    property color colorLineNotFocused: Theme.white
    property real cornerRadius: 8
    property var maxWidth: undefined
    property var maxHeight: undefined
    property color textColor: Theme.white
    property string key: ""
    readonly property real contentScale: down ? 1.0 : 0.98
    readonly property color fillColor: down ? Theme.opacity(Theme.primaryVexlo, 0.8) : Theme.clear

    text: key.length > 0 ? Localization.localized(key, Localization.revision) : ""
    // Under Qt 6.4 an assistive client's press reaches a button only through this handler; a
    // disabled one ignores it, as it ignores a tap.
    Accessible.onPressAction: if (root.enabled) root.clicked()
    padding: 0
    leftInset: 0
    rightInset: 0
    topInset: 0
    bottomInset: 0
    implicitWidth: Math.max(32, maxWidth === undefined ? implicitContentWidth + leftPadding + rightPadding
                                                       : Math.min(maxWidth, implicitContentWidth + leftPadding + rightPadding))
    implicitHeight: Math.max(32, maxHeight === undefined ? implicitContentHeight + topPadding + bottomPadding
                                                         : Math.min(maxHeight, implicitContentHeight + topPadding + bottomPadding))

    contentItem: Text {
        text: root.text
        font: root.font
        color: root.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        scale: root.contentScale
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: root.cornerRadius
            color: root.fillColor
            scale: root.contentScale
        }
        Rectangle {
            anchors.fill: parent
            radius: root.cornerRadius
            color: Theme.clear
            border.width: 1
            border.color: root.colorLineNotFocused
        }
    }
}
