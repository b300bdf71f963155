import QtQuick
import VexloDezedozUI

// A caption (any content) above a large figure, beside a 2-point accent line on the leading side
// (Qt.AlignLeft) or the trailing side (Qt.AlignRight); centred alignment has no line. The figure
// sits at the bottom of the fixed height and is drawn 4.5 points low; it never wraps.
Item {
    id: root

    property string value: ""
    property color valueColor: Theme.white
    property font valueFont: Fonts.headingXS
    property int alignment: Qt.AlignLeft
    property real heightComponent: 56
    property color lineColor: Theme.primaryVexlo
    property real spaceBetweenLineAndContent: 8
    default property alias content: caption.data

    readonly property bool lineLeading: alignment === Qt.AlignLeft
    readonly property bool lineTrailing: alignment === Qt.AlignRight

    implicitHeight: heightComponent
    implicitWidth: row.implicitWidth

    Row {
        id: row
        height: parent.height
        spacing: root.spaceBetweenLineAndContent
        anchors.left: root.lineLeading ? parent.left : undefined
        anchors.right: root.lineLeading ? undefined : parent.right
        layoutDirection: Qt.LeftToRight

        CustomDivider {
            visible: root.lineLeading
            width: 2
            height: parent.height
            lineColor: root.lineColor
        }

        Item {
            width: Math.max(caption.childrenRect.width, figure.implicitWidth)
            height: parent.height
            Item {
                id: caption
                width: childrenRect.width
                height: childrenRect.height
                anchors.top: parent.top
                anchors.left: root.alignment === Qt.AlignLeft ? parent.left : undefined
                anchors.right: root.alignment === Qt.AlignRight ? parent.right : undefined
                anchors.horizontalCenter: root.alignment === Qt.AlignHCenter ? parent.horizontalCenter : undefined
            }
            Text {
                id: figure
                anchors.bottom: parent.bottom
                anchors.left: root.alignment === Qt.AlignLeft ? parent.left : undefined
                anchors.right: root.alignment === Qt.AlignRight ? parent.right : undefined
                anchors.horizontalCenter: root.alignment === Qt.AlignHCenter ? parent.horizontalCenter : undefined
                text: root.value
                font: root.valueFont
                color: root.valueColor
                transform: Translate { y: 4.5 }
            }
        }

        CustomDivider {
            visible: root.lineTrailing
            width: 2
            height: parent.height
            lineColor: root.lineColor
        }
    }
}
