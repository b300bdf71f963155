import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloShell

// The window's menus, in a row of its own drawn with the kit's fonts and colours: File (Quit),
// View (the main bar's sidebar, while the signed-in shell shows it) and Help (the service's web
// pages). A row of our own rather than the controls' menu bar: that one brings the style's own
// fonts and focus colours into the window.
Rectangle {
    id: root

    /// The signed-in shell's model; null before the rider is in.
    property NormalAppScreenModel shell: null
    required property LinksMenuModel links

    objectName: "menuRow"
    implicitHeight: 32
    color: Theme.secondaryVexlo

    component MenuTitle: C.AbstractButton {
        id: title
        required property string key
        required property C.Menu menu
        objectName: "menu_" + key
        height: root.height
        leftPadding: 12
        rightPadding: 12
        focusPolicy: Qt.StrongFocus
        text: Localization.localized(key, Localization.revision)
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: text
        Accessible.onPressAction: clicked()
        onClicked: menu.popup(title, 0, title.height)
        Keys.onDownPressed: menu.popup(title, 0, title.height)
        background: Rectangle {
            color: title.menu.visible || title.hovered ? Theme.secondary60
                   : title.visualFocus ? Theme.secondary80 : Theme.clear
        }
        contentItem: Text {
            text: title.text
            font: Fonts.bodyM
            color: Theme.white
            verticalAlignment: Text.AlignVCenter
        }
    }

    component Entry: C.MenuItem {
        id: entry
        objectName: "menuItem_" + text
        Accessible.name: text
        // As a click: the entry's action (or its own handler) runs and the menu closes.
        Accessible.onPressAction: {
            if (entry.action)
                entry.action.trigger(entry)
            else
                entry.triggered()
            entry.menu.dismiss()
        }
        background: Rectangle { color: entry.highlighted ? Theme.primaryVexlo : Theme.clear }
        contentItem: Text {
            text: entry.text
            font: Fonts.bodyM
            color: entry.enabled ? Theme.white : Theme.secondary60
            verticalAlignment: Text.AlignVCenter
        }
    }

    component DarkMenu: C.Menu {
        background: Rectangle {
            implicitWidth: 260
            color: Theme.secondary80
            border.color: Theme.secondary60
        }
    }

    Row {
        height: parent.height

        MenuTitle { key: "menu_file"; menu: fileMenu }
        MenuTitle { key: "menu_view"; menu: viewMenu }
        MenuTitle { key: "menu_help"; menu: helpMenu }
    }

    DarkMenu {
        id: fileMenu
        objectName: "fileMenu"
        Entry {
            text: Localization.localized("menu_quit", Localization.revision)
            action: C.Action { shortcut: StandardKey.Quit; onTriggered: Qt.quit() }
        }
    }

    DarkMenu {
        id: viewMenu
        objectName: "viewMenu"
        Entry {
            text: Localization.localized("sidebar_toggle", Localization.revision)
            enabled: root.shell !== null && root.shell.showsMainBar
            onTriggered: root.shell.toggleSidebar()
        }
    }

    // The links are worked out again each time the menu opens.
    DarkMenu {
        id: helpMenu
        objectName: "helpMenu"
        onAboutToShow: root.links.refresh()

        Instantiator {
            model: root.links
            delegate: Entry {
                id: link
                required property int index
                required property string titleKey
                required property bool separator
                text: separator ? "" : Localization.localized(titleKey, Localization.revision)
                enabled: !separator
                height: separator ? 9 : implicitHeight
                onTriggered: root.links.open(index)
                contentItem: Item {
                    implicitHeight: label.implicitHeight
                    Rectangle {
                        visible: link.separator
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: 1
                        color: Theme.secondary60
                    }
                    Text {
                        id: label
                        visible: !link.separator
                        anchors.fill: parent
                        text: link.text
                        font: Fonts.bodyM
                        color: Theme.white
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
            onObjectAdded: (index, object) => helpMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => helpMenu.removeItem(object)
        }
    }
}
