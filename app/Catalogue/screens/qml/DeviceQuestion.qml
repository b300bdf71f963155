import QtQuick
import VexloDezedozUI

// The question before a class starts with no device connected: start anyway, or go to the
// devices. A click outside closes it without an answer.
Item {
    id: root

    signal startAnyway()
    signal goToDevices()
    signal dismissed()

    objectName: "deviceQuestion"

    Rectangle { anchors.fill: parent; color: "black"; opacity: 0.6 }
    MouseArea { anchors.fill: parent; onClicked: root.dismissed() }
    Rectangle {
        anchors.centerIn: parent
        width: 480
        height: column.implicitHeight + 64
        radius: 16
        color: Theme.secondary80
        MouseArea { anchors.fill: parent }
        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 64
            spacing: 16
            HeadingS { width: parent.width; key: "detail_video_connection_device_alert_title"; color: Theme.white; wrapMode: Text.WordWrap }
            BodyM { width: parent.width; key: "detail_video_connection_device_alert_message"; color: Theme.white; wrapMode: Text.WordWrap }
            VexloButton {
                objectName: "startWithoutDevice"
                width: parent.width
                key: "detail_video_connection_device_alert_continue"
                Accessible.name: "start without a device"
                onClicked: root.startAnyway()
            }
            VexloButton {
                objectName: "goToDevices"
                width: parent.width
                look: ButtonLooks.outlineWhite
                key: "detail_video_connection_device_alert_move_to_connection"
                Accessible.name: "go to the devices"
                onClicked: root.goToDevices()
            }
        }
    }
}
