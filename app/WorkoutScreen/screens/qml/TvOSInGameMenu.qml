import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloWorkoutScreen

// The ride's context menu: pause or resume, the device list, the end of the ride (the ride
// pauses, then the end question opens) and automatic ERG on or off where the trainer offers it,
// else a note that it does not. The entries come from the menu's model as they are when it opens.
C.Menu {
    id: root

    required property MenuInGameHudModel menu
    required property InGameSessionModel session
    signal devicesRequested()

    objectName: "tvOSInGameMenu"
    padding: 8
    background: Rectangle {
        implicitWidth: 260
        radius: 8
        color: Theme.secondary80
        border.color: Theme.secondary60
    }

    component Entry: C.MenuItem {
        id: entry
        required property contextMenuEntry entryData
        objectName: "contextEntry_" + entryData.key
        enabled: entryData.choosable
        text: Localization.localized(entryData.key, Localization.revision)
        Accessible.name: text
        // As a click: the entry acts and the menu closes.
        Accessible.onPressAction: {
            entry.triggered()
            root.dismiss()
        }
        background: Rectangle { color: entry.highlighted ? Theme.primaryVexlo : Theme.clear; radius: 4 }
    }

    // An icon and a text, the kit's small body font.
    component LabelEntry: Entry {
        id: labelled
        implicitHeight: 40
        contentItem: Label13 {
            localizedString: labelled.entryData.key
            imageName: labelled.entryData.iconName
            font: Fonts.bodyS
        }
    }

    LabelEntry {
        entryData: root.menu.contextMenu[0]
        onTriggered: root.session.togglePlay()
    }
    LabelEntry {
        entryData: root.menu.contextMenu[1]
        onTriggered: root.devicesRequested()
    }
    // Drawn as the kit's red outline button, 220 by 56, corners of 16.
    Entry {
        id: closeEntry
        entryData: root.menu.contextMenu[2]
        implicitHeight: 72
        contentItem: Item {
            Rectangle {
                anchors.centerIn: parent
                width: 220
                height: 56
                radius: 16
                color: closeEntry.highlighted ? ButtonLooks.outlineRed.backgroundColorHighlighted
                                              : ButtonLooks.outlineRed.backgroundColor
                border.color: ButtonLooks.outlineRed.borderColor
                Text {
                    anchors.centerIn: parent
                    text: closeEntry.text
                    font: ButtonLooks.outlineRed.textFont
                    color: ButtonLooks.outlineRed.textColor
                }
            }
        }
        background: null
        onTriggered: root.session.requestClose()
    }
    Entry {
        id: ergEntry
        entryData: root.menu.contextMenu[3]
        implicitHeight: 40
        contentItem: Text {
            text: ergEntry.text
            font: Fonts.bodyM
            color: Theme.white
            wrapMode: Text.WordWrap
            verticalAlignment: Text.AlignVCenter
        }
        onTriggered: root.menu.toggleAUTOActivated()
    }
}
