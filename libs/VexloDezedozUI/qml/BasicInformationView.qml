import QtQuick
import VexloDezedozUI

// An information page: title, header and body text beside (landscape) or above (portrait) the
// caller's content. In landscape the content starts level with the header, right of a divider.
Item {
    id: root

    property string titleText: ""
    property string headerText: ""
    property string bodyText: ""
    property real minLenghtSpacing: 0
    property bool isPortrait: true
    default property alias subContentView: contentHolder.data

    implicitHeight: isPortrait ? portraitTexts.implicitHeight : Math.max(textColumn.implicitHeight, rightColumn.implicitHeight)
    implicitWidth: 600

    Row {
        visible: !root.isPortrait
        width: root.width
        spacing: 32

        Column {
            id: textColumn
            width: (root.width - 32 * 2 - 1) / 2
            spacing: 16
            Heading2XS { width: parent.width; wrapMode: Text.Wrap; key: root.titleText; color: Theme.white }
            BodyS { width: parent.width; wrapMode: Text.Wrap; key: root.headerText; color: Theme.white }
            BodyXS { width: parent.width; wrapMode: Text.Wrap; key: root.bodyText; color: Theme.white }
        }

        CustomDivider {
            width: 1
            height: Math.max(textColumn.height, rightColumn.height)
            lineColor: Theme.secondary60
        }

        Column {
            id: rightColumn
            width: textColumn.width
            spacing: 16
            Heading2XS { width: parent.width; wrapMode: Text.Wrap; key: root.titleText; opacity: 0 }
            Item {
                id: landscapeSlot
                width: parent.width
                height: root.isPortrait ? 0 : contentHolder.childrenRect.height
            }
        }
    }

    Column {
        id: portraitTexts
        visible: root.isPortrait
        width: root.width
        spacing: 16
        Heading2XS { width: parent.width; wrapMode: Text.Wrap; key: root.titleText; color: Theme.white }
        BodyS { width: parent.width; wrapMode: Text.Wrap; key: root.headerText; color: Theme.white }
        BodyXS { width: parent.width; wrapMode: Text.Wrap; key: root.bodyText; color: Theme.white }
        Item {
            id: portraitSlot
            width: parent.width
            height: root.isPortrait ? contentHolder.childrenRect.height : 0
        }
    }

    Item {
        id: contentHolder
        readonly property Item slot: root.isPortrait ? portraitSlot : landscapeSlot
        parent: slot
        width: slot.width
        height: childrenRect.height
    }
}
