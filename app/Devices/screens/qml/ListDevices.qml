import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents
import VexloDevices

// The devices screen: the rider's devices on the left (with the forget and support links), the
// devices the scan finds on the right, the readiness button and the close button on top, the
// forget-devices sheet and the connection alert over it. Scans while it is on screen.
Rectangle {
    id: root

    required property ListDevicesScreenModel model

    signal closeRequested()

    objectName: "listDevices"
    color: Theme.secondaryVexlo

    Component.onCompleted: root.model.appear()
    Component.onDestruction: root.model.disappear()

    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: Item {
            Item {
                id: toolbar
                // Over the lists (the readiness popup hangs into them), under the forget sheet,
                // which covers it whole: gone while the sheet is open, so nothing of it is pressed.
                z: 1
                visible: root.model.forgetList === null
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: 72

                HeadingXS {
                    anchors.left: parent.left
                    anchors.leftMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    key: "DEVICE.LIST.TITLE"
                    color: Theme.white
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16
                    // The readiness button; its popup hangs under it, over the lists.
                    Loader {
                        anchors.verticalCenter: parent.verticalCenter
                        active: root.model.readinessButton !== null
                        sourceComponent: PopupSemaphoreButton { model: root.model.readinessButton }
                    }
                    CloseButton {
                        objectName: "closeButton"
                        visible: root.model.showClose
                        onActionTriggered: root.closeRequested()
                        Accessible.name: Localization.localized("Close", Localization.revision)
                    }
                }
            }

            Row {
                id: columns
                anchors.top: toolbar.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 24
                spacing: 32

                readonly property bool showsMine: root.model.myDevices.count > 0
                readonly property real columnWidth: showsMine ? (width - spacing) / 2 : width

                Flickable {
                    objectName: "myDevicesColumn"
                    visible: columns.showsMine
                    width: columns.columnWidth
                    height: columns.height
                    contentHeight: mine.height + 64
                    clip: true

                    DeviceSection {
                        id: mine
                        y: 32
                        width: parent.width
                        titleKey: "DEVICE.LIST.MYDEVICES.DEVICES"
                        devices: root.model.myDevices
                        onRowTapped: row => root.model.tapMyDevice(row)
                        footer: Component {
                            Column {
                                spacing: 32
                                topPadding: 16
                                CustomFocusButton {
                                    objectName: "forgetButton"
                                    anchors.right: parent.right
                                    colorLineNotFocused: Theme.clear
                                    opacity: root.model.canForget ? 1.0 : 0.6
                                    Accessible.name: Localization.localized("DEVICE.LIST.LINK.FORGET", Localization.revision)
                                    contentItem: Label13 {
                                        localizedString: "DEVICE.LIST.LINK.FORGET"
                                        imageName: "icon-chevron-right"
                                        positionImage: Qt.AlignTrailing
                                        iconSize: 24
                                    }
                                    onClicked: root.model.openForgetList()
                                }
                                Link13 {
                                    objectName: "supportLink"
                                    text: "DEVICE.LIST.LINK.SUPPORT"
                                    iconNamed: "icon-open-link"
                                    colorText: Theme.zone1
                                    colorIcon: Theme.zone1
                                    Accessible.name: Localization.localized("DEVICE.LIST.LINK.SUPPORT", Localization.revision)
                                    onActionTriggered: root.model.openSupport(
                                                           Localization.localized("url_article_Dezedoz", Localization.revision))
                                }
                            }
                        }
                    }
                }

                Flickable {
                    objectName: "otherDevicesColumn"
                    width: columns.columnWidth
                    height: columns.height
                    contentHeight: others.height + 64
                    clip: true

                    Loader {
                        id: others
                        y: 32
                        width: parent.width
                        sourceComponent: !root.model.bluetoothActive ? noBluetooth
                                         : (root.model.otherDevices.count > 0 ? otherList : nothingFound)
                    }
                }
            }

            Component {
                id: otherList
                DeviceSection {
                    titleKey: "DEVICE.LIST.OTHERDEVICES.DEVICES"
                    devices: root.model.otherDevices
                    onRowTapped: row => root.model.tapOtherDevice(row)
                }
            }
            Component {
                id: nothingFound
                InfoState { textKey: "no_device_description_text"; imageName: "deviceOn" }
            }
            Component {
                id: noBluetooth
                InfoState { textKey: "DEVICE.LIST.BLT.NOTCONNECTED"; imageName: "deviceOff" }
            }

            // The forget-devices sheet, over the screen and its toolbar while it is open. Its model
            // is handed over once, so the sheet never reads the model it is closing without.
            ScreenLoader {
                z: 2
                anchors.fill: parent
                showing: root.model.forgetList !== null ? { view: Qt.resolvedUrl("ListDevicesToForget.qml"),
                                                            model: root.model.forgetList } : null
            }

            // The connection alert, the screen's standard alert.
            PlatformAlert {
                z: 3
                presenter: root.model.alerts
            }
        }
    }
}
