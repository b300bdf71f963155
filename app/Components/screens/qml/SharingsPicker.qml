import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents

// The share menu, laid behind the item it belongs to: while its model is presented it opens at
// that item's origin with one entry per service the items allow (copy, open in the browser, new
// mail). An entry hands the items to the desktop; Escape or a press outside closes the menu. Both
// end with the model's flag false.
Item {
    id: root

    required property SharingsPickerModel model

    objectName: "sharingsPicker"

    C.Popup {
        id: menu
        objectName: "sharingsPickerMenu"
        x: 0
        y: 0
        visible: root.model.isPresented
        padding: 8
        closePolicy: C.Popup.CloseOnEscape | C.Popup.CloseOnPressOutside
        onClosed: root.model.dismiss()
        background: Rectangle {
            radius: 8
            color: Theme.secondary80
            border.color: Theme.secondary60
        }
        contentItem: Column {
            spacing: 4
            Accessible.role: Accessible.PopupMenu
            Accessible.name: Localization.localized("share_menu_title", Localization.revision)
            Repeater {
                model: root.model.serviceKeys
                // Plain buttons: an item delegate would call itself a list item to screen readers.
                delegate: C.AbstractButton {
                    id: entry
                    required property int index
                    required property string modelData
                    objectName: "share_" + modelData
                    width: 240
                    implicitHeight: 40
                    padding: 8
                    text: Localization.localized(modelData, Localization.revision)
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: text
                    Accessible.onPressAction: root.model.choose(index)
                    onClicked: root.model.choose(index)
                    contentItem: Text {
                        text: entry.text
                        font: Fonts.bodyM
                        color: Theme.white
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: 4
                        color: entry.down || entry.hovered || entry.visualFocus ? Theme.secondary60 : Theme.clear
                    }
                }
            }
        }
    }
}
