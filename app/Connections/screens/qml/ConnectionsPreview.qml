import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloConnections

// The synchronisation banner over a dashboard-coloured page, for its picture.
Rectangle {
    id: root

    required property ConnectSectionModel model

    objectName: "connectionsPreview"
    implicitWidth: 900
    implicitHeight: 220
    color: Theme.secondaryVexlo

    ConnectSection {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        model: root.model
    }
}
