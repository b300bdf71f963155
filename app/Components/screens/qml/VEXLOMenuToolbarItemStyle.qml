import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents

// A toolbar menu in a fixed 32 x 32 frame: the icon `iconName`; a click opens `menu` below it.
// `accessibleKey` names it for screen readers.
C.AbstractButton {
    id: root

    property C.Menu menu: null
    property string iconName: ""
    property string accessibleKey: ""

    objectName: "menuToolbarItem"
    implicitWidth: ComponentStyles.menuToolbarItemSide
    implicitHeight: ComponentStyles.menuToolbarItemSide
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: Localization.localized(accessibleKey, Localization.revision)
    Accessible.onPressAction: root.clicked()

    contentItem: VexloImage {
        name: root.iconName
        foregroundColor: Theme.primaryVexlo
    }

    onClicked: {
        if (root.menu !== null)
            root.menu.popup(root, 0, root.height)
    }
}
