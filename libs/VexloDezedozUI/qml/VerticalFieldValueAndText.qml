import QtQuick
import VexloDezedozUI

// A localised caption at the top and a localised figure at the bottom of a fixed height, beside
// an accent line that is always on the leading side.
Item {
    id: root

    property string value: ""
    property string field: ""
    property color valueColor: Theme.white
    property color fieldColor: Theme.white
    property font fieldFont: Fonts.bodyM
    property font valueFont: Fonts.headingXS
    property int alignment: Qt.AlignLeft
    property real heightComponent: 56
    property color lineColor: Theme.primaryVexlo
    property real spaceBetweenLineAndContent: 8

    implicitHeight: heightComponent
    implicitWidth: row.implicitWidth

    Row {
        id: row
        height: parent.height
        spacing: root.spaceBetweenLineAndContent
        anchors.left: root.alignment === Qt.AlignLeft ? parent.left : undefined
        anchors.right: root.alignment === Qt.AlignLeft ? undefined : parent.right

        CustomDivider {
            width: 2
            height: parent.height
            lineColor: root.lineColor
        }

        Item {
            width: Math.max(captionText.implicitWidth, figureText.implicitWidth)
            height: parent.height
            Text {
                id: captionText
                anchors.top: parent.top
                anchors.left: root.alignment === Qt.AlignLeft ? parent.left : undefined
                anchors.right: root.alignment === Qt.AlignLeft ? undefined : parent.right
                text: Localization.localized(root.field, Localization.revision)
                font: root.fieldFont
                color: root.fieldColor
            }
            Text {
                id: figureText
                anchors.bottom: parent.bottom
                anchors.left: root.alignment === Qt.AlignLeft ? parent.left : undefined
                anchors.right: root.alignment === Qt.AlignLeft ? undefined : parent.right
                text: Localization.localized(root.value, Localization.revision)
                font: root.valueFont
                color: root.valueColor
            }
        }
    }
}
