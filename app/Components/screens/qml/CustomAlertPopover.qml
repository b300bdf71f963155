import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents

// The custom alert in a popover under its parent (arrow on the top edge) while `showAlert` is
// true. `model` is a function called each time the content is built, so a changed model shows at
// the next opening. `alertView` builds the alert from its `model` and `showAlertClose`, which is
// `showAlert` itself: the alert's buttons, which invert it, close the popover. Always dark.
C.Popup {
    id: root

    property bool showAlert: false
    property var model: () => null
    property Component alertView: null

    objectName: "customAlertPopover"
    x: ((parent !== null ? parent.width : 0) - width) / 2
    y: parent !== null ? parent.height : 0
    padding: 0
    visible: showAlert
    palette.window: Theme.secondaryVexlo
    palette.windowText: Theme.white
    background: Rectangle { color: Theme.secondaryVexlo; radius: 8 }

    onClosed: root.showAlert = false

    contentItem: Loader {
        id: loader
        active: root.visible
        sourceComponent: root.alertView
        onLoaded: {
            item.model = root.model()
            item.showAlertClose = Qt.binding(() => root.showAlert)
        }
    }
    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onShowAlertCloseChanged() {
            root.showAlert = loader.item.showAlertClose
        }
    }
}
