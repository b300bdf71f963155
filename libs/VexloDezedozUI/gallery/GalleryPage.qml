import QtQuick
import VexloDezedozUI

// One gallery page: the dark background and a column of sections.
Rectangle {
    id: root

    property string title: ""
    default property alias sections: column.data

    color: Theme.background
    implicitWidth: 1280
    implicitHeight: column.implicitHeight + 64

    Column {
        id: column
        x: 32
        y: 32
        width: root.width - 64
        spacing: 32

        Text {
            text: root.title
            font: Fonts.headingM
            color: Theme.white
        }
    }
}
