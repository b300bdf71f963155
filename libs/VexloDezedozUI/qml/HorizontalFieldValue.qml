import QtQuick
import VexloDezedozUI

// A caption (144 points wide, wrapping inside) and a value side by side, under a zone1 line.
Column {
    id: root

    property string field: ""
    property string value: ""
    property real horizontalPadding: 16

    spacing: 0

    CustomDivider {
        width: root.width
        lineColor: Theme.zone1
    }

    Row {
        leftPadding: root.horizontalPadding
        rightPadding: root.horizontalPadding
        topPadding: 16
        bottomPadding: 16
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: 144
            wrapMode: Text.Wrap
            text: Localization.localized(root.field, Localization.revision)
            font: Fonts.bodyM
            color: Theme.zone1
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.value
            font: Fonts.bodyM
            color: Theme.white
        }
    }
}
