import QtQuick
import VexloDezedozUI
import VexloDevices

// The forget-devices sheet: the known devices that may be forgotten, ticked one by one or all at
// once, and the button that forgets the ticked ones and closes.
Rectangle {
    id: root

    required property ForgetListScreenModel model

    objectName: "listDevicesToForget"
    color: Theme.secondaryVexlo

    MouseArea { anchors.fill: parent } // the screen below takes no clicks

    Flickable {
        anchors.fill: parent
        contentHeight: content.height + 44
        clip: true

        Column {
            id: content
            width: parent.width
            spacing: 0

            Column {
                width: parent.width
                leftPadding: 48
                rightPadding: 48
                spacing: 16
                topPadding: 24

                Row {
                    spacing: 16
                    CustomFocusButton {
                        objectName: "backButton"
                        colorLineNotFocused: Theme.clear
                        key: "Back"
                        Accessible.name: Localization.localized("Back", Localization.revision)
                        onClicked: root.model.back()
                    }
                    HeadingXS {
                        anchors.verticalCenter: parent.verticalCenter
                        key: "LIST.FORGET.DEVICES.TITLE"
                        color: Theme.white
                    }
                }
                BodyM {
                    width: parent.width - 96
                    key: "LIST.FORGET.DEVICES.DESCRIPTION"
                    color: Theme.zone1
                    wrapMode: Text.WordWrap
                }
                Item {
                    width: parent.width - 96
                    height: 24 + 48
                    BodyM {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        key: "LIST.FORGET.DEVICES.MYDEVICES"
                        color: Theme.zone1
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 16
                        BodyM {
                            anchors.verticalCenter: parent.verticalCenter
                            key: "LIST.FORGET.DEVICES.SELECT.ALL"
                            color: Theme.white
                        }
                        CheckBox {
                            objectName: "selectAll"
                            selected: root.model.allSelected
                            color: Theme.white
                            size: 24
                            Accessible.name: Localization.localized("LIST.FORGET.DEVICES.SELECT.ALL", Localization.revision)
                            onToggled: root.model.toggleAll()
                        }
                    }
                }
            }

            CustomDivider { width: parent.width; lineColor: Theme.white }

            Repeater {
                model: root.model.devices
                delegate: Column {
                    id: entry
                    required property int index
                    required property string name
                    required property string iconName
                    required property bool selected
                    width: content.width
                    RowForget {
                        x: 48
                        width: parent.width - 96
                        height: 56
                        title: entry.name
                        iconName: entry.iconName
                        selected: entry.selected
                        // The row flips its own tick; the model's answer takes over again.
                        onToggled: {
                            root.model.toggle(entry.index)
                            selected = Qt.binding(() => entry.selected)
                        }
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: entry.name
                    }
                    CustomDivider { width: parent.width; lineColor: Theme.white }
                }
            }

            Item {
                width: parent.width
                height: 32 + 56
                VexloButton {
                    objectName: "forgetDevicesButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 48
                    anchors.bottom: parent.bottom
                    width: 384
                    text: Localization.localizedWith(root.model.buttonTitleKey, root.model.buttonTitleArguments,
                                                     Localization.revision)
                    look: ButtonLooks.solidStyle(Theme.zone5, Theme.white)
                    Accessible.name: text
                    onClicked: root.model.forget()
                }
            }
        }
    }
}
