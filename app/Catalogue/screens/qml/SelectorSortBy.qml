import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents
import VexloCatalogue

// The sort selector: the "icon-sort" picture, 32 by 32, opens a 200-wide list of the five sort
// fields under it (date, title, duration, level, instructor); the chosen field shows its
// direction arrow ticked, the others both arrows. A row's choice closes the list.
Item {
    id: root

    required property CatalogueScreenModel model

    objectName: "sortSelector"
    implicitWidth: 32
    implicitHeight: 32

    C.Button {
        id: anchor
        anchors.fill: parent
        padding: 0
        flat: true
        background: Item {}
        contentItem: VexloImage { name: "icon-sort"; foregroundColor: Theme.white; verticalAlignment: Image.AlignTop }
        Accessible.name: "sort by"
        Accessible.onPressAction: root.model.toggleSortMenu()
        onClicked: root.model.toggleSortMenu()
    }

    C.Popup {
        id: popover
        objectName: "sortMenu"
        // Its arrow points up at the icon's bottom centre; the list hangs under it.
        x: (root.width - width) / 2
        y: root.height + 8
        width: 200
        // Kept inside the window.
        margins: 8
        padding: 8
        readonly property bool shown: root.model.sortMenuOpen
        onShownChanged: shown ? open() : close()
        closePolicy: C.Popup.CloseOnEscape | C.Popup.CloseOnPressOutsideParent
        onClosed: root.model.sortMenuClosed()
        background: Rectangle { color: Theme.secondaryVexlo; radius: 8; border.color: Theme.secondary60 }

        contentItem: Column {
            spacing: 4
            Repeater {
                model: root.model.sortRows
                delegate: Column {
                    id: row
                    required property int index
                    required property string nameKey
                    required property string sortKey
                    required property bool ticked
                    required property string iconName
                    required property int typeOrder
                    width: 184
                    spacing: 4
                    C.Button {
                        objectName: "sortRow-" + row.sortKey
                        width: parent.width
                        height: 32
                        padding: 0
                        leftPadding: 8
                        rightPadding: 8
                        flat: true
                        background: Rectangle { color: Theme.secondaryVexlo }
                        contentItem: CheckLabelStyle { isChecked: row.ticked; title: row.nameKey; iconName: row.iconName }
                        Accessible.name: Localization.localized(row.nameKey, Localization.revision)
                        Accessible.checkable: true
                        Accessible.checked: row.ticked
                        Accessible.onPressAction: root.model.selectSort(row.typeOrder)
                        onClicked: root.model.selectSort(row.typeOrder)
                    }
                    CustomDivider { visible: row.index < 4; width: parent.width; height: 1 }
                }
            }
        }
    }
}
