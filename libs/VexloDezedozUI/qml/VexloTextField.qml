import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI

// The kit's text field style: body-large text in `colorText`, 24 points of margin at the sides, a
// rounded (radius 8) background in `backgroundColor` exactly `fieldHeight` high, light appearance.
// The default form is black text on a clear 56-point background. `key` sets a localised placeholder.
C.TextField {
    id: root

    property color colorText: Theme.black
    property color backgroundColor: Theme.clear
    property real fieldHeight: 56
    property string key: ""

    placeholderText: key.length > 0 ? Localization.localized(key, Localization.revision) : ""
    placeholderTextColor: Theme.opacity(colorText, 0.5)
    font: Fonts.bodyL
    color: colorText
    selectionColor: Theme.opacity(colorText, 0.3)
    selectedTextColor: colorText
    leftPadding: 24
    rightPadding: 24
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    implicitHeight: fieldHeight

    background: Rectangle {
        implicitHeight: root.fieldHeight
        radius: 8
        color: root.backgroundColor
    }
}
