import QtQuick
import VexloDezedozUI

// A labelled figure without an icon: `value` in white under its caption (`captionKey`, a
// string-table key) in white at 60 %, beside a 2-point line in the primary colour on the leading
// side; always 56 high, 16 between the line and the content.
VerticalFieldValue {
    id: root

    property string captionKey: ""

    alignment: Qt.AlignLeft
    heightComponent: 56
    lineColor: Theme.primaryVexlo
    spaceBetweenLineAndContent: 16

    BodyM {
        key: root.captionKey
        color: Theme.captionText
    }
}
