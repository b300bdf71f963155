import QtQuick
import QtQuick.Layouts
import VexloDezedozUI

// One training-zone row, 40 points high: a dot and the short name in the zone's colour, the
// description (two lines at most) and the range on the right, inside a zone1 outline.
Item {
    id: root

    property color zoneColor: Theme.zone1
    property string textKey: ""
    property var textArguments: []
    property string descriptionKey: ""
    property var descriptionArguments: []
    property string accessoryKey: ""
    property var accessoryArguments: []

    implicitHeight: 40
    implicitWidth: 360

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: Theme.clear
        border.width: 2
        border.color: Theme.zone1
    }

    RowLayout {
        anchors.fill: parent
        spacing: 16
        Rectangle {
            Layout.leftMargin: 16
            implicitWidth: 24
            implicitHeight: 24
            radius: 12
            color: root.zoneColor
        }
        Text {
            text: Localization.localizedWith(root.textKey, root.textArguments, Localization.revision)
            font: Fonts.heading3XS
            color: root.zoneColor
        }
        Text {
            Layout.fillWidth: true
            Layout.minimumWidth: 4
            text: Localization.localizedWith(root.descriptionKey, root.descriptionArguments, Localization.revision)
            font: Fonts.heading3XS
            color: Theme.white
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Text {
            Layout.rightMargin: 16
            text: Localization.localizedWith(root.accessoryKey, root.accessoryArguments, Localization.revision)
            font: Fonts.heading3XS
            color: Theme.white
            maximumLineCount: 1
        }
    }
}
