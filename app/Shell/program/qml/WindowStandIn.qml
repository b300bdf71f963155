import QtQuick
import VexloDezedozUI

// What the window shows from its second frame until the program's own content (WindowContent)
// replaces it in one frame: the menu row's titles over the loading screen's pulsing logo, at the
// places, in the fonts and the colours that content draws them, so the swap changes nothing on
// screen. It needs only the kit, which the window's program links, so it shows before the
// program's libraries are loaded. The logo's pulse counts from `pulseOrigin`, which the
// program's loading logo goes on from. The titles only name the menus the real row opens.
Rectangle {
    id: root

    /// When the logo's pulse began (Date.now(), in ms).
    required property double pulseOrigin

    objectName: "windowStandIn"
    color: Theme.black

    Rectangle {
        id: menuRow
        anchors.left: parent.left
        anchors.right: parent.right
        height: 32
        color: Theme.secondaryVexlo

        Row {
            height: parent.height

            Repeater {
                model: ["menu_file", "menu_edit", "menu_view", "menu_window", "menu_help"]

                Item {
                    required property string modelData
                    width: title.implicitWidth + 24
                    height: menuRow.height
                    Accessible.role: Accessible.ButtonMenu
                    Accessible.name: title.text

                    Text {
                        id: title
                        x: 12
                        height: parent.height
                        text: Localization.localized(parent.modelData, Localization.revision)
                        font: Fonts.bodyM
                        color: Theme.white
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: menuRow.bottom
        anchors.bottom: parent.bottom
        color: Theme.secondaryVexlo

        LogoLoading {
            anchors.centerIn: parent
            width: 220
            height: 103.4
            name: "logo"
            color: Theme.primaryVexlo
            pulseOrigin: root.pulseOrigin
        }
    }
}
