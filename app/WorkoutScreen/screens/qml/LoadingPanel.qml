import QtQuick
import VexloDezedozUI

// A waiting panel: the pulsing logo above a text, in a 300-point square 32 points above the centre.
Item {
    id: root

    property string key: ""

    width: 300
    height: 300
    anchors.centerIn: parent
    anchors.verticalCenterOffset: -32

    Column {
        anchors.centerIn: parent
        spacing: 16

        LogoLoading {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "dezedoz"
            color: Theme.primaryVexlo
            width: 96
            height: 96
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Localization.localized(root.key, Localization.revision)
            font: Fonts.headingXS
            color: Theme.primary80
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
