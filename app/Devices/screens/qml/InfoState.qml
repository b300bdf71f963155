import QtQuick
import VexloDezedozUI

// A titled section with a large icon and a wrapped text: nothing found yet, or Bluetooth off.
Column {
    id: root

    property string textKey: ""
    property string imageName: ""

    spacing: 0

    BodyM {
        key: "DEVICE.LIST.OTHERDEVICES.DEVICES"
        color: Theme.opacity(Theme.white, 0.6)
        bottomPadding: 16
    }
    CustomDivider { width: root.width }
    Column {
        objectName: "infoState"
        width: root.width
        topPadding: 8
        spacing: 32
        VexloImage {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 96
            height: 96
            name: root.imageName
            foregroundColor: Theme.white
        }
        BodyM {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 280
            key: root.textKey
            color: Theme.white
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
