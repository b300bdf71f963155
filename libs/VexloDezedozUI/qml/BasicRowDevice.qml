import QtQuick
import VexloDezedozUI

// One device row, 56 points high: status icon, name and picture tinted `color`. Drawn at half
// opacity while the device has not been discovered. A tap runs `tapAction` and flashes the row
// (`tapAnimation` true for 0.3 s).
Item {
    id: root

    property color color: Theme.white
    property string title: ""
    property string iconName: ""
    property bool animating: false
    property bool discovered: true
    property bool failedConnection: false
    property Component deviceStatusView: null
    property bool tapAnimation: false

    signal tapAction()

    function tap() {
        root.tapAnimation = true
        root.tapAction()
        if (!flashEnd.running)
            flashEnd.start()
    }

    Accessible.role: Accessible.Button
    Accessible.name: Localization.localized(root.title, Localization.revision)
    Accessible.onPressAction: root.tap()

    implicitHeight: 56
    implicitWidth: 360
    opacity: discovered ? 1.0 : 0.5

    Rectangle {
        anchors.fill: parent
        color: root.tapAnimation ? Theme.opacity(Theme.white, 0.01) : Theme.secondaryVexlo
        Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.InOutQuad } }
    }

    Timer {
        id: flashEnd
        interval: 300
        onTriggered: root.tapAnimation = false
    }

    Row {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 16
        Loader {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            sourceComponent: root.deviceStatusView
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Localization.localized(root.title, Localization.revision)
            font: Fonts.bodyM
            color: root.color
            maximumLineCount: 1
        }
    }

    VexloImage {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        name: root.iconName
        foregroundColor: root.color
    }

    TapHandler {
        onTapped: root.tap()
    }
}
