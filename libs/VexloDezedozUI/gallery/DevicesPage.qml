import QtQuick
import VexloDezedozUI

GalleryPage {
    id: page
    title: "Devices and semaphore"
    readonly property real startTime: Extensions.monotonicNow()

    Section {
        title: "Device status icons: connected, connecting, disconnected, cannot use"
        DeviceIconStatus { deviceState: DeviceIconStatus.Connected }
        DeviceIconStatus { deviceState: DeviceIconStatus.Connecting; startTime: page.startTime }
        DeviceIconStatus { deviceState: DeviceIconStatus.Disconnected }
        DeviceIconStatus { deviceState: DeviceIconStatus.CannotUse }
    }

    Section {
        title: "Device rows"
        Column {
            width: 500
            spacing: 2
            BasicRowDevice {
                width: 500; title: "Smart trainer"; iconName: "icon-bike"
                deviceStatusView: Component { DeviceIconStatus { deviceState: DeviceIconStatus.Connected } }
            }
            BasicRowDevice {
                width: 500; title: "Heart rate strap"; iconName: "icon-heart"
                deviceStatusView: Component { DeviceIconStatus { deviceState: DeviceIconStatus.Connecting; startTime: page.startTime } }
            }
            BasicRowDevice {
                width: 500; title: "Power meter (not discovered)"; iconName: "icon-power"; discovered: false
                deviceStatusView: Component { DeviceIconStatus { deviceState: DeviceIconStatus.Disconnected } }
            }
        }
        Column {
            width: 500
            RowForget { width: 500; title: "Smart trainer"; iconName: "icon-bike"; selected: true }
            RowForget { width: 500; title: "Heart rate strap"; iconName: "icon-heart"; selected: false }
        }
    }

    Section {
        title: "Tooltips with semaphore states"
        Repeater {
            model: [Semaphore.Success, Semaphore.Scanning, Semaphore.Warning, Semaphore.Error,
                    Semaphore.Secondary, Semaphore.Primary, Semaphore.Terciary]
            Item {
                required property int modelData
                width: 300
                height: 48
                TooltipArrow {
                    y: 8
                    width: 300
                    model: ({ text: ["Ready to ride", "Scanning...", "Connect a trainer", "Bluetooth is off",
                                     "Secondary", "Primary", "Terciary"][modelData],
                              color: Semaphore.color(modelData), textColor: Semaphore.textColor(modelData) })
                }
            }
        }
    }
}
