import QtQuick
import VexloDezedozUI
import VexloComponents

// An instructor: the round avatar and the name on one line; in carousel form a cross follows.
// "Loading..." while the instructor is not known yet. The name never wraps; the chip grows. The
// avatar is the screen's own picture view (`avatar`, 24 by 24), laid over the program's mark,
// which shows until the picture is there.
Item {
    id: root

    property string name: ""
    property bool known: false
    property Component avatar: null
    property color textColor: Theme.zone1
    property bool isCarrousel: false

    objectName: "instructorChip"
    implicitWidth: root.known ? row.implicitWidth : loading.implicitWidth
    implicitHeight: 24

    BodyS {
        id: loading
        anchors.verticalCenter: parent.verticalCenter
        visible: !root.known
        key: "Loading..."
        color: root.textColor
    }
    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        visible: root.known
        spacing: 16
        Item {
            width: 24
            height: 24
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.secondary60
                VexloImage { anchors.fill: parent; anchors.margins: 3; name: "logo"; foregroundColor: Theme.white }
            }
            Loader {
                anchors.fill: parent
                active: root.avatar !== null
                sourceComponent: root.avatar
            }
        }
        BodyS {
            objectName: "instructorName"
            anchors.verticalCenter: parent.verticalCenter
            text: root.name
            color: root.textColor
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        VexloImage {
            visible: root.isCarrousel
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 16
            name: "xmark"
            foregroundColor: Theme.primaryVexlo
        }
    }
}
