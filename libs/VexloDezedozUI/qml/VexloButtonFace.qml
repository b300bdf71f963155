import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI

// What a `VexloButton` shows inside its frame: the title alone, filling the frame in the button's
// alignment; or the icon (or, while busy, the indicator) then the title, side by side and placed as
// a whole by the alignment. The icon by name is painted in the title's colour; an icon by source
// keeps its own colours.
Item {
    id: face

    required property VexloButton button

    readonly property bool hasIcon: button.icon.name.length > 0 || button.icon.source.toString().length > 0
    readonly property bool showsMark: hasIcon || button.busy
    readonly property bool showsTitle: !showsMark || button.display !== C.AbstractButton.IconOnly
    readonly property real gap: showsMark && showsTitle && button.text.length > 0 ? button.iconSpacing : 0
    readonly property int horizontal: button.alignment & Qt.AlignHorizontal_Mask

    implicitWidth: showsMark ? mark.width + gap + (showsTitle ? title.implicitWidth : 0) : title.implicitWidth
    implicitHeight: showsMark ? Math.max(mark.height, showsTitle ? title.implicitHeight : 0) : title.implicitHeight

    Item {
        id: mark
        objectName: "buttonMark"
        visible: face.showsMark
        width: face.button.icon.width
        height: face.button.icon.height
        x: (face.horizontal & Qt.AlignLeft) ? 0
           : (face.horizontal & Qt.AlignRight) ? face.width - face.implicitWidth
                                               : (face.width - face.implicitWidth) / 2
        anchors.verticalCenter: parent.verticalCenter

        VexloImage {
            objectName: "buttonIcon"
            anchors.fill: parent
            visible: !face.button.busy
            name: face.button.icon.name
            customImage: face.button.icon.source
            foregroundColor: face.button.currentTextColor
        }
        C.BusyIndicator {
            objectName: "buttonBusy"
            anchors.fill: parent
            padding: 0
            visible: face.button.busy
            running: face.button.busy
            palette.dark: face.button.currentTextColor
        }
    }

    Text {
        id: title
        visible: face.showsTitle
        x: face.showsMark ? mark.x + mark.width + face.gap : 0
        width: face.showsMark ? Math.min(implicitWidth, Math.max(0, face.width - x)) : face.width
        height: face.showsMark ? implicitHeight : face.height
        anchors.verticalCenter: face.showsMark ? parent.verticalCenter : undefined
        text: face.button.text
        font: face.button.font
        color: face.button.currentTextColor
        horizontalAlignment: face.showsMark ? Text.AlignLeft : face.horizontal
        verticalAlignment: face.showsMark ? Text.AlignVCenter
                                          : (face.button.alignment & Qt.AlignVertical_Mask) || Qt.AlignVCenter
        elide: Text.ElideRight
    }
}
