import QtQuick
import VexloDezedozUI
import VexloHistory

// The top of an activity's detail: the class's photo header (its picture, shaded, with its route
// line) and the Close button over its top-leading corner (16 in, 24 down). The class's title is
// the activity header's, below.
TopImageWithPolyline {
    id: root

    signal closeTriggered()

    objectName: "detailActivityClassHeader"

    CloseButton {
        objectName: "detailActivityClose"
        x: 16
        y: 24
        Accessible.name: text
        onActionTriggered: root.closeTriggered()
    }
}
