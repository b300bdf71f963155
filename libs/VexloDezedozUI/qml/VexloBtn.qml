import QtQuick
import VexloDezedozUI

// The button look drawn around any content, pressed or not as the caller decides (labels
// dressed as buttons). Corners are always 8 points round. Without content children it shows
// `text` (verbatim) or `key` (localised) in the look's font and title colour.
Item {
    id: root

    property bool pressed: false
    property vexloButtonLook look: ButtonLooks.primary
    property real maxWidth: Infinity
    property real fixedHeight: 56
    property int alignment: Qt.AlignCenter
    property string text: ""
    property string key: ""
    default property alias content: holder.data

    readonly property color currentTextColor: pressed ? look.textColorHighlighted : look.textColor
    readonly property color currentBackground: pressed ? look.backgroundColorHighlighted : look.backgroundColor

    implicitWidth: Math.min(maxWidth, shown.implicitWidth + 16)
    implicitHeight: fixedHeight

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: root.currentBackground
        border.width: 2
        border.color: root.look.borderColor
        antialiasing: true
    }

    readonly property Item shown: holder.children.length > 0 ? holder.children[0] : fallback
    readonly property real contentX: (alignment & Qt.AlignLeft) ? 8
                                     : (alignment & Qt.AlignRight) ? width - shown.implicitWidth - 8
                                                                   : (width - shown.implicitWidth) / 2
    readonly property real contentY: (height - shown.implicitHeight) / 2

    Item {
        id: holder
        x: root.contentX
        y: root.contentY
        width: root.shown.implicitWidth
        height: root.shown.implicitHeight
    }

    Text {
        id: fallback
        visible: holder.children.length === 0
        x: root.contentX
        y: root.contentY
        text: root.key.length > 0 ? Localization.localized(root.key, Localization.revision) : root.text
        font: root.look.textFont
        color: root.currentTextColor
    }
}
