import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI

// The standard button: the title in one of the ten looks, at most `maxWidth` wide (none when
// undefined), `fixedHeight` high (the title's height when undefined; Infinity fills the height
// offered), rounded and bordered. Pressed, the title and background take their highlighted colours;
// the border stays. The defaults are the standard shortcut: 384 by 56, corner radius 8. The
// filter shortcut is `look: ButtonLooks.filter(selected); fixedHeight: 40`.
// Set `key` for a localised title or `text` for a verbatim one.
C.Button {
    id: root

    property vexloButtonLook look: ButtonLooks.primary
    property var maxWidth: 384
    property var fixedHeight: 56
    property int alignment: Qt.AlignCenter
    property real cornerRadius: 8
    property string key: ""

    readonly property color currentTextColor: down ? look.textColorHighlighted : look.textColor
    readonly property color currentBackground: down ? look.backgroundColorHighlighted : look.backgroundColor

    text: key.length > 0 ? Localization.localized(key, Localization.revision) : ""
    // Under Qt 6.4 an assistive client's press reaches a button only through this handler; a
    // disabled one ignores it, as it ignores a tap.
    Accessible.name: text
    Accessible.onPressAction: if (root.enabled) root.clicked()
    font: look.textFont
    leftPadding: 8
    rightPadding: 8
    topPadding: 0
    bottomPadding: 0
    leftInset: 0
    rightInset: 0
    topInset: 0
    bottomInset: 0

    // Like a flexible frame: as wide as offered up to `maxWidth`; without a finite limit, the title's width.
    implicitWidth: maxWidth === undefined || !isFinite(maxWidth) ? implicitContentWidth + leftPadding + rightPadding
                                                                 : maxWidth
    implicitHeight: fixedHeight === undefined || !isFinite(fixedHeight) ? implicitContentHeight + 16 : fixedHeight

    contentItem: Text {
        text: root.text
        font: root.font
        color: root.currentTextColor
        horizontalAlignment: root.alignment & Qt.AlignHorizontal_Mask
        verticalAlignment: (root.alignment & Qt.AlignVertical_Mask) || Qt.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: root.cornerRadius
        color: root.currentBackground
        border.width: 2
        border.color: root.look.borderColor
        antialiasing: true
    }
}
