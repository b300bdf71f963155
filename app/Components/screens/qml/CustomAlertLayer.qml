import QtQuick
import VexloDezedozUI
import VexloComponents

// The application's own alert over a screen: the screen dimmed and out of reach beneath it, the
// alert (`CustomAlertView`) centred on the dark surface. Up while `shown` and an alert is set;
// the alert's buttons close it through its model. A click on the dimmed screen emits
// `dismissed`, for a screen whose alert may go without an answer.
Rectangle {
    id: root

    property CustomAlertModel alert: null
    property bool shown: false

    signal dismissed()

    anchors.fill: parent
    visible: shown && alert !== null
    color: Theme.scrim

    MouseArea {
        anchors.fill: parent
        onClicked: root.dismissed()
    }
    Rectangle {
        anchors.centerIn: parent
        width: surface.item ? surface.item.implicitWidth : 0
        height: surface.item ? surface.item.implicitHeight : 0
        radius: 8
        color: Theme.secondaryVexlo
        border.color: Theme.opacity(Theme.white, 0.25)

        MouseArea { anchors.fill: parent }
        Loader {
            id: surface
            anchors.fill: parent
            active: root.visible
            sourceComponent: CustomAlertView { model: root.alert }
        }
    }
}
