import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents

// A small square toolbar button: the icon `iconName` in a 24 x 24 frame inside a 32-high outline
// box in the primary colour, at 40 % while `selected`; holding it does not change the look.
// `accessibleKey` names it for screen readers.
C.AbstractButton {
    id: root

    property bool selected: false
    property string iconName: ""
    property string accessibleKey: ""
    readonly property color outlineColor: ComponentStyles.toolbarItemColor(selected)

    objectName: "primaryOutlineButtonToolbarItem"
    focusPolicy: Qt.StrongFocus
    padding: 0
    Accessible.name: Localization.localized(accessibleKey, Localization.revision)
    Accessible.onPressAction: root.clicked()

    contentItem: OutlineStyle {
        foregroundColor: root.outlineColor
        strokeColor: root.outlineColor
        VexloImage {
            width: ComponentStyles.toolbarItemLabelSide
            height: ComponentStyles.toolbarItemLabelSide
            name: root.iconName
            foregroundColor: root.outlineColor
        }
    }
}
