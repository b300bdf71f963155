import QtQuick
import VexloDezedozUI

// The readiness light: the state's icon and message on its colour.
Rectangle {
    id: root

    property string textKey: ""
    property string iconName: ""
    property string colorName: "primary"
    property string textColorName: "secondary"

    readonly property color shownTextColor: textColorName === "white" ? Theme.white : Theme.color(textColorName)

    objectName: "readinessLight"
    implicitWidth: content.implicitWidth + 24
    implicitHeight: 36
    radius: 8
    color: Theme.color(colorName)

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 8
        VexloImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            name: root.iconName
            foregroundColor: root.shownTextColor
        }
        BodyS {
            anchors.verticalCenter: parent.verticalCenter
            key: root.textKey
            color: root.shownTextColor
        }
    }
}
