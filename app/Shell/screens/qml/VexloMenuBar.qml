import QtQuick
import QtQuick.Controls.Basic
import VexloDezedozUI
import VexloShell

// The window's menu bar, dark like the window: File (Quit) and View (the main bar's sidebar,
// while the signed-in shell shows it).
MenuBar {
    id: root

    /// The signed-in shell's model; null before the rider is in.
    property NormalAppViewModel shell: null

    objectName: "menuBar"
    background: Rectangle { color: Theme.secondaryVexlo }

    delegate: MenuBarItem {
        id: item
        objectName: "menu_" + (menu ? menu.title : "")
        Accessible.name: text
        contentItem: Text {
            text: item.text
            font: item.font
            color: item.highlighted ? Theme.secondaryVexlo : "white"
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle { color: item.highlighted ? "white" : "transparent" }
    }

    Menu {
        title: Localization.localized("menu_file", Localization.revision)
        Action {
            text: Localization.localized("menu_quit", Localization.revision)
            shortcut: StandardKey.Quit
            onTriggered: Qt.quit()
        }
    }
    Menu {
        title: Localization.localized("menu_view", Localization.revision)
        Action {
            text: Localization.localized("sidebar_toggle", Localization.revision)
            enabled: root.shell !== null && root.shell.showsMainBar
            onTriggered: root.shell.toggleSidebar()
        }
    }
}
