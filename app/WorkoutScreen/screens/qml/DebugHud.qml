import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloWorkoutScreen

// The developer overlay over a ride: two manual-mode buttons (they do nothing) and the
// maximum-wattage picker, then the power the ride records and the trainer's manual target (its
// ERG watts, or its basic resistance). 150 high, 200 in from either side. While it is on screen
// the ride's current gear goes out again at each pick.
Item {
    id: root

    required property DebugHudModel model

    objectName: "debugHud"
    implicitHeight: 150

    Component.onCompleted: model.appear()
    Component.onDestruction: model.disappear()

    component Field: VerticalFieldValue {
        id: field
        property string captionKey
        alignment: Qt.AlignLeft
        BodyM {
            key: field.captionKey
            color: Theme.white
        }
        Accessible.role: Accessible.StaticText
        Accessible.name: Localization.localized(captionKey, Localization.revision) + " " + value
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 200
        anchors.rightMargin: 200
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Row {
            spacing: 8
            Row {
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                VexloButton {
                    objectName: "debugManualErg"
                    maxWidth: 180
                    fixedHeight: 56
                    key: "Manual ERG"
                    Accessible.name: text
                }
                VexloButton {
                    objectName: "debugManualBasicResistance"
                    maxWidth: 180
                    fixedHeight: 56
                    key: "Manual Basic Resitance"
                    Accessible.name: text
                }
            }
            Item {
                width: 120
                height: 100
                clip: true
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    BodyS {
                        key: "Max Watts"
                        color: Theme.white
                    }
                    C.ComboBox {
                        objectName: "debugMaxWatts"
                        width: 120
                        model: root.model.maxWattsOptions
                        currentIndex: root.model.maxWattsIndex
                        onActivated: index => root.model.maxWattsIndex = index
                        Accessible.name: Localization.localized("Max Watts", Localization.revision)
                    }
                }
            }
        }
        Row {
            spacing: 8
            Field {
                objectName: "debugDeviceWatts"
                value: root.model.deviceWattsText
                captionKey: "Device Watts"
            }
            Field {
                objectName: "debugErgValue"
                visible: root.model.showsErgValue
                value: root.model.ergValueText
                captionKey: "ERG value"
            }
            Field {
                objectName: "debugBasicResistance"
                visible: !root.model.showsErgValue
                value: root.model.basicResistanceText
                captionKey: "Basic resistance"
            }
        }
    }
}
