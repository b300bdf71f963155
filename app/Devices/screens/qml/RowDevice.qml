import QtQuick
import VexloDezedozUI

// One row of the devices screen's lists: the kit's device row, tinted success when connected.
// A watch gets no row. A device whose last attempt failed says so under its name; a tap retries.
Item {
    id: root

    required property string name
    required property string iconName
    required property bool connected
    required property bool discovered
    required property bool failedConnection
    required property int status
    required property bool isWatch

    signal tapped()

    implicitHeight: isWatch ? 0 : 56 + (failedConnection ? 20 : 0)
    implicitWidth: 360
    visible: !isWatch

    BasicRowDevice {
        id: row
        objectName: "deviceRow"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        color: root.connected ? Theme.success : Theme.white
        title: root.name
        iconName: root.iconName
        animating: root.status === 1
        discovered: root.discovered
        failedConnection: root.failedConnection
        deviceStatusView: Component {
            DeviceIconStatus {
                deviceState: root.status
                startTime: Extensions.monotonicNow()
            }
        }
        onTapAction: root.tapped()

        Accessible.description: root.connected ? Localization.localized("DEVICE.LIST.ROW.CONNECTED", Localization.revision)
                                               : ""
    }

    BodyS {
        anchors.top: row.bottom
        anchors.left: parent.left
        anchors.leftMargin: 32
        visible: root.failedConnection
        key: "DEVICE.LIST.FAILED.CONNECTION.ROW"
        color: Theme.zone4
    }
}
