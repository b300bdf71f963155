import QtQuick
import VexloDezedozUI

// The class band across the top of an activity's detail: the class title over the theme's
// colours, with the Close button over its top-leading corner (16 in, 24 down).
Rectangle {
    id: root

    property string title: ""
    signal closeTriggered()

    objectName: "detailActivityClassHeader"
    implicitHeight: 240
    gradient: Gradient {
        GradientStop { position: 0.0; color: Theme.opacity(Theme.primaryVexlo, 0.45) }
        GradientStop { position: 1.0; color: Theme.secondaryVexlo }
    }

    CloseButton {
        objectName: "detailActivityClose"
        x: 16
        y: 24
        Accessible.name: text
        onActionTriggered: root.closeTriggered()
    }
    HeadingM {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        text: root.title
        color: Theme.white
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
