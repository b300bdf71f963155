import QtQuick
import VexloDezedozUI

// A titled group of gallery items.
Column {
    id: root

    property string title: ""
    default property alias items: flow.data

    width: parent ? parent.width : 1200
    spacing: 12

    Text {
        text: root.title
        font: Fonts.headingXS
        color: Theme.primaryVexlo
    }

    Flow {
        id: flow
        width: root.width
        spacing: 16
    }
}
