import QtQuick
import VexloDezedozUI
import VexloComponents

// The thin progress bar: a capsule track in `backgroundColor` across the whole width, and a fill
// in the theme's primary colour over value / total of it, both at most 4 high and centred.
Item {
    id: root

    /// The progress; undefined counts as 0.
    property var value: undefined
    property real total: 1
    property color backgroundColor: Theme.opacity(Theme.white, 0.25)

    objectName: "progressView"
    implicitHeight: 4
    implicitWidth: 200

    Rectangle {
        id: track
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: root.width
        height: ComponentRules.thickness(root.height)
        radius: height / 2
        color: root.backgroundColor
    }
    Rectangle {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: ComponentRules.fillWidth(root.value !== undefined, root.value !== undefined ? root.value : 0,
                                        root.total, root.width)
        height: track.height
        radius: height / 2
        color: Theme.primaryVexlo
    }
}
