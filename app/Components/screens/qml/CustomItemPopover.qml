import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents

// The custom alert in a popover under its parent (arrow on the top edge) while `item` holds an
// alert model or an action prompt; `modelFor` turns the held item into the alert's model (the
// item itself by default). Another item is a new presentation. `alertView` builds the alert from
// its `model` and `showAlertClose`, derived from `item`: true while one is held; the alert writing
// false empties `item` (closing the popover); writing true changes nothing. Always dark.
C.Popup {
    id: root

    property var item: null
    property var modelFor: (held) => held
    property Component alertView: null
    readonly property bool showAlertClose: item !== null && item !== undefined

    objectName: "customItemPopover"
    x: ((parent !== null ? parent.width : 0) - width) / 2
    y: parent !== null ? parent.height : 0
    padding: 0
    visible: showAlertClose
    palette.window: Theme.secondaryVexlo
    palette.windowText: Theme.white
    background: Rectangle { color: Theme.secondaryVexlo; radius: 8 }

    onClosed: root.item = null
    // A new item rebuilds the alert from its own model.
    onItemChanged: {
        loader.active = false
        loader.active = Qt.binding(() => root.visible)
    }

    contentItem: Loader {
        id: loader
        active: root.visible
        sourceComponent: root.alertView
        onLoaded: {
            item.model = root.modelFor(root.item)
            item.showAlertClose = true
        }
    }
    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onShowAlertCloseChanged() {
            if (!loader.item.showAlertClose)
                root.item = null
        }
    }
}
