import QtQuick
import QtQuick.Window
import VexloDezedozUI
import VexloComponents

// The full-screen cover: a resizable modal sheet that asks for 1280 x 920, is never smaller than
// 800 x 600, and shows `destination` while `isPresented` (the presenting screen's flag) is true.
// Closing the sheet writes false back.
Window {
    id: root

    property bool isPresented: false
    property Component destination: null

    objectName: "customFullScreen"
    flags: Qt.Dialog
    modality: Qt.WindowModal
    width: ComponentStyles.fullScreenIdealWidth
    height: ComponentStyles.fullScreenIdealHeight
    minimumWidth: ComponentStyles.fullScreenMinimumWidth
    minimumHeight: ComponentStyles.fullScreenMinimumHeight
    color: Theme.secondaryVexlo
    visible: isPresented

    onVisibleChanged: {
        if (!visible)
            root.isPresented = false
    }

    Loader {
        objectName: "customFullScreenContent"
        anchors.fill: parent
        active: root.visible
        sourceComponent: root.destination
    }
}
