import QtQuick
import VexloDezedozUI

// One small live figure of the top bar: a divider, the icon (with the unit under it for the
// distance) and the value; `mirrored` puts the value first and the divider last (the points).
Row {
    id: root

    property string value: ""
    property string iconName: ""
    property string unitCaption: ""
    property bool mirrored: false
    property bool highlighted: false
    property real tileHeight: 48
    property font font: Fonts.headingS
    property string accessibleKey: ""

    spacing: 16
    layoutDirection: mirrored ? Qt.RightToLeft : Qt.LeftToRight
    height: tileHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: Localization.localizedWith(accessibleKey, [value, unitCaption], Localization.revision)

    CustomDivider {
        lineColor: root.highlighted ? Theme.primaryVexlo : Theme.opacity(Theme.white, 0.25)
        width: 2
        height: root.tileHeight
    }
    Column {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        rightPadding: root.unitCaption.length > 0 ? 4 : 0
        VexloImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.iconName
            foregroundColor: Theme.opacity(Theme.white, 0.6)
            width: height
            height: root.tileHeight / 1.33
        }
        Text {
            visible: root.unitCaption.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.unitCaption
            font.pixelSize: 8
            font.weight: Font.Light
            color: Theme.opacity(Theme.white, 0.6)
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.value
        font: root.font
        color: root.highlighted ? Theme.primaryVexlo : Theme.white
    }
}
