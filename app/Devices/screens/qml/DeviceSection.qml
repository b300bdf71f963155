import QtQuick
import VexloDezedozUI

// One titled device list of the devices screen: the header, a divider above and below each row,
// then the footer.
Column {
    id: root

    property string titleKey: ""
    property var devices: null
    property Component footer: null

    signal rowTapped(int row)

    spacing: 0

    BodyM {
        key: root.titleKey
        color: Theme.opacity(Theme.white, 0.6)
        bottomPadding: 16
    }

    Repeater {
        model: root.devices
        delegate: Column {
            id: entry
            required property int index
            required property string name
            required property string iconName
            required property bool connected
            required property bool discovered
            required property bool failedConnection
            required property int status
            required property bool isWatch
            width: root.width

            CustomDivider { width: parent.width; lineColor: Theme.zone1 }
            RowDevice {
                width: parent.width
                name: entry.name
                iconName: entry.iconName
                connected: entry.connected
                discovered: entry.discovered
                failedConnection: entry.failedConnection
                status: entry.status
                isWatch: entry.isWatch
                onTapped: root.rowTapped(entry.index)
            }
            CustomDivider { width: parent.width; lineColor: Theme.zone1 }
        }
    }

    Item { width: 1; height: 32 }

    Loader {
        width: root.width
        sourceComponent: root.footer
    }
}
