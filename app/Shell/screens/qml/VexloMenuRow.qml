import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Window
import VexloDezedozUI
import VexloShell

// The window's menus, in a row of its own drawn with the kit's fonts and colours: File (About,
// Quit), Edit (the focused text's undo, redo, cut, copy, paste and select all), View (the main
// bar's sidebar, while the signed-in shell shows it), Window (minimize, zoom) and Help (the
// service's web pages). A row of our own rather than the controls' menu bar: that one brings the style's own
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
        MenuTitle { key: "menu_edit"; menu: editMenu }
        MenuTitle { key: "menu_view"; menu: viewMenu }
        MenuTitle { key: "menu_window"; menu: windowMenu }
        MenuTitle { key: "menu_help"; menu: helpMenu }
    }

    DarkMenu {
        id: fileMenu
        objectName: "fileMenu"
        Entry {
            text: Localization.localized("menu_about", Localization.revision)
            onTriggered: about.open()
        }
        Entry {
            text: Localization.localized("menu_quit", Localization.revision)
            action: C.Action { shortcut: StandardKey.Quit; onTriggered: Qt.quit() }
        }
    }

    // The text that had the keys when the menu opened; the entries act on it.
    DarkMenu {
        id: editMenu
        objectName: "editMenu"

        property Item target: null
        function can(operation) { return target !== null && typeof target[operation] === "function" }

        onAboutToShow: target = root.Window.activeFocusItem
        onClosed: target = null

        Entry {
            text: Localization.localized("menu_undo", Localization.revision)
            enabled: editMenu.can("undo") && editMenu.target.canUndo === true
            onTriggered: editMenu.target.undo()
        }
        Entry {
            text: Localization.localized("menu_redo", Localization.revision)
            enabled: editMenu.can("redo") && editMenu.target.canRedo === true
            onTriggered: editMenu.target.redo()
        }
        Entry {
            text: Localization.localized("menu_cut", Localization.revision)
            enabled: editMenu.can("cut") && editMenu.target.selectedText.length > 0 && !editMenu.target.readOnly
            onTriggered: editMenu.target.cut()
        }
        Entry {
            text: Localization.localized("menu_copy", Localization.revision)
            enabled: editMenu.can("copy") && editMenu.target.selectedText.length > 0
            onTriggered: editMenu.target.copy()
        }
        Entry {
            text: Localization.localized("menu_paste", Localization.revision)
            enabled: editMenu.can("paste") && editMenu.target.canPaste === true
            onTriggered: editMenu.target.paste()
        }
        Entry {
            text: Localization.localized("menu_select_all", Localization.revision)
            enabled: editMenu.can("selectAll")
            onTriggered: editMenu.target.selectAll()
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

    DarkMenu {
        id: windowMenu
        objectName: "windowMenu"
        Entry {
            text: Localization.localized("menu_minimize", Localization.revision)
            onTriggered: root.Window.window.showMinimized()
        }
        Entry {
            text: Localization.localized("menu_zoom", Localization.revision)
            onTriggered: root.Window.window.visibility === Window.Maximized ? root.Window.window.showNormal()
                                                                             : root.Window.window.showMaximized()
        }
    }

    // The program's name and version, over the window until dismissed.
    C.Popup {
        id: about
        objectName: "aboutPanel"
        parent: root.Window.window ? root.Window.window.contentItem : root
        anchors.centerIn: parent
        width: 360
        modal: true
        focus: true
        padding: 32
        closePolicy: C.Popup.CloseOnEscape | C.Popup.CloseOnPressOutside
        background: Rectangle { color: Theme.secondary80; radius: 12; border.color: Theme.secondary60 }
        contentItem: Column {
            spacing: 16
            VexloImage {
                x: (parent.width - width) / 2
                width: 96
                height: 96
                name: "logo"
                foregroundColor: Theme.white
            }
            VexloText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textStyle: Fonts.HeadingM
                color: Theme.white
                text: Localization.localized("main_title_text", Localization.revision)
            }
            VexloText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textStyle: Fonts.BodyM
                color: Theme.white
                text: Localization.localizedWith("about_version", [Qt.application.version], Localization.revision)
            }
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
