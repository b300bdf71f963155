import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI

// The standard button: the title in one of the ten looks, at most `maxWidth` wide (none when
// undefined), `fixedHeight` high (the title's height when undefined; Infinity fills the height
// offered), rounded and bordered. Pressed, the title and background take their highlighted colours;
// the border stays. The defaults are the standard shortcut: 384 by 56, corner radius 8. The
// filter shortcut is `look: ButtonLooks.filter(selected); fixedHeight: 40`.
// Set `key` for a localised title or `text` for a verbatim one.
// An icon goes before the title, in the title's colour: `icon.name` (a kit or module asset, or a
// symbol name) or `icon.source` (an image URL), `icon.width` by `icon.height` (16 by 16 unless
// set); `display: C.AbstractButton.IconOnly` shows the icon alone (the title stays the accessible
// name), `spacing` is the room between the two; `contentColor` replaces the look's title
// colour. While `busy`, a spinning indicator of the icon's size and colour stands in the icon's
// place (alone for an icon-only button).
C.Button {
    id: root

    property vexloButtonLook look: ButtonLooks.primary
    property var maxWidth: 384
    property var fixedHeight: 56
    property int alignment: Qt.AlignCenter
    property real cornerRadius: 8
    property string key: ""
    property bool busy: false

    // The title's, the icon's and the indicator's colour: the look's unless the owner sets another.
    property color contentColor: down ? look.textColorHighlighted : look.textColor
    readonly property color currentTextColor: contentColor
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
    icon.width: 16
    icon.height: 16
    spacing: 8

    // The title alone, filling the frame in the alignment; or the icon (or, while busy, the
    // indicator) then the title, side by side and placed as a whole by the alignment. An icon by
    // name is painted in the title's colour; an icon by source keeps its own colours.
    contentItem: Item {
        id: face

        readonly property bool hasIcon: root.icon.name.length > 0 || root.icon.source.toString().length > 0
        readonly property bool showsMark: hasIcon || root.busy
        readonly property bool showsTitle: !showsMark || root.display !== C.AbstractButton.IconOnly
        readonly property real gap: showsMark && showsTitle && root.text.length > 0 ? root.spacing : 0
        readonly property int horizontal: root.alignment & Qt.AlignHorizontal_Mask

        implicitWidth: showsMark ? mark.width + gap + (showsTitle ? title.implicitWidth : 0) : title.implicitWidth
        implicitHeight: showsMark ? Math.max(mark.height, showsTitle ? title.implicitHeight : 0) : title.implicitHeight

        Item {
            id: mark
            objectName: "buttonMark"
            visible: face.showsMark
            width: root.icon.width
            height: root.icon.height
            x: (face.horizontal & Qt.AlignLeft) ? 0
               : (face.horizontal & Qt.AlignRight) ? Math.max(0, face.width - face.implicitWidth)
                                                   : Math.max(0, Math.round((face.width - face.implicitWidth) / 2))
            anchors.verticalCenter: parent.verticalCenter

            VexloImage {
                objectName: "buttonIcon"
                anchors.fill: parent
                visible: !root.busy
                name: root.icon.name
                customImage: root.icon.source
                foregroundColor: root.currentTextColor
            }
            C.BusyIndicator {
                objectName: "buttonBusy"
                anchors.fill: parent
                padding: 0
                visible: root.busy
                running: root.busy
                palette.dark: root.currentTextColor
            }
        }

        Text {
            id: title
            visible: face.showsTitle
            x: face.showsMark ? mark.x + mark.width + face.gap : 0
            width: face.showsMark ? Math.min(implicitWidth, Math.max(0, face.width - x)) : face.width
            height: face.showsMark ? implicitHeight : face.height
            anchors.verticalCenter: face.showsMark ? parent.verticalCenter : undefined
            text: root.text
            font: root.font
            color: root.currentTextColor
            horizontalAlignment: face.showsMark ? Text.AlignLeft : face.horizontal
            verticalAlignment: face.showsMark ? Text.AlignVCenter
                                              : (root.alignment & Qt.AlignVertical_Mask) || Qt.AlignVCenter
            elide: Text.ElideRight
        }
    }

    background: Rectangle {
        radius: root.cornerRadius
        color: root.currentBackground
        border.width: 2
        border.color: root.look.borderColor
        antialiasing: true
    }
}
