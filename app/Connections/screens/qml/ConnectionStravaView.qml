import QtQuick
import VexloConnections

// The Strava row of the connections screen: the connect button at 193 by 48, centred across the
// row's width. Each time the row comes on screen it asks for Strava's state again.
Item {
    id: root

    required property ThirdPartiesScreenModel model

    objectName: "connectionStravaView"
    implicitHeight: 48

    StravaButton {
        anchors.centerIn: parent
        width: 193
        height: 48
        model: root.model
    }

    Component.onCompleted: root.model.rowAppeared()
}
