import QtQuick
import VexloDezedozUI

// A class's description under the heading "Description", on a gray rounded panel (30 %, corner
// radius 8) with 32 around the text; the text wraps and keeps its lines leading.
Rectangle {
    id: root

    property string descriptionText: ""

    objectName: "descriptionText"
    implicitHeight: column.implicitHeight + 64
    radius: 8
    color: Theme.descriptionFill

    Column {
        id: column
        x: 32
        y: 32
        width: root.width - 64
        spacing: 16
        HeadingS {
            key: "Description"
            color: Theme.white
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        BodyM {
            width: parent.width
            text: root.descriptionText
            color: Theme.white
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
