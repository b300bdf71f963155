import QtQuick
import VexloDezedozUI

// The large-title bar of the main screens: the leading view, then the title taking the remaining
// width; the trailing view lies over the right end and takes no room. `alignmentH` Qt.AlignVCenter
// centres the row; any other value bottom-aligns the title and the trailing view.
Item {
    id: root

    property int alignmentH: Qt.AlignVCenter
    property Component leadingConent: null
    property Component trailingContent: null
    property Component titleConent: null
    readonly property bool centred: alignmentH === Qt.AlignVCenter

    implicitHeight: Math.max(leadingLoader.height, titleLoader.height)
    implicitWidth: 600

    Loader {
        id: leadingLoader
        anchors.left: parent.left
        anchors.verticalCenter: root.centred ? parent.verticalCenter : undefined
        anchors.top: root.centred ? undefined : parent.top
        sourceComponent: root.leadingConent
    }

    Loader {
        id: titleLoader
        anchors.left: leadingLoader.right
        anchors.leftMargin: 16
        anchors.verticalCenter: root.centred ? parent.verticalCenter : undefined
        anchors.bottom: root.centred ? undefined : parent.bottom
        sourceComponent: root.titleConent
    }

    Loader {
        anchors.right: parent.right
        anchors.verticalCenter: root.centred ? parent.verticalCenter : undefined
        anchors.bottom: root.centred ? undefined : parent.bottom
        sourceComponent: root.trailingContent
    }
}
