import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents

// The custom alert in a popover under its parent (arrow on the top edge) while `item` holds an
// alert model or an action prompt; `modelFor` turns the held item into the alert's model (the
// item itself by default). Another item is a new presentation. `alertView` builds the alert (the
// application's `CustomAlertView` of that model unless given); one given here receives its `model`
// and `showAlertClose`, derived from `item`: true while one is held; the alert writing false
// empties `item` (closing the popover); writing true changes nothing. A popover closed without an
// answer (a click beside it, Escape) empties `item` too and says so through `dismissed`, so a
// screen that binds `item` to its own question can drop that question. Always dark.
C.Popup {
    id: root

    property var item: null
    property var modelFor: (held) => held
    property Component alertView: applicationAlert
    readonly property bool showAlertClose: item !== null && item !== undefined

    signal dismissed()

    function empty() {
        if (!root.showAlertClose)
            return
        root.item = null
        root.dismissed()
    }

    objectName: "customItemPopover"
    x: ((parent !== null ? parent.width : 0) - width) / 2
    y: parent !== null ? parent.height : 0
    padding: 0
    // Kept inside the window: moved up over its parent rather than cut at the window's edge.
    margins: 16
    // Escape reaches it while it is up.
    focus: true
    visible: showAlertClose
    palette.window: Theme.secondaryVexlo
    palette.windowText: Theme.white
    background: Rectangle {
        color: Theme.secondaryVexlo
        radius: 8
        border.color: Theme.opacity(Theme.white, 0.25)
    }

    onClosed: root.empty()
    // A new item rebuilds the alert from its own model.
    onItemChanged: {
        loader.active = false
        loader.active = Qt.binding(() => root.visible && root.showAlertClose)
    }

    Component {
        id: applicationAlert
        CustomAlertView { model: root.modelFor(root.item) }
    }

    contentItem: Loader {
        id: loader
        active: root.visible && root.showAlertClose
        sourceComponent: root.alertView
        onLoaded: {
            if (root.alertView === applicationAlert)
                return
            item.model = root.modelFor(root.item)
            item.showAlertClose = true
        }
    }
    Connections {
        target: root.alertView === applicationAlert ? null : loader.item
        ignoreUnknownSignals: true
        function onShowAlertCloseChanged() {
            if (!loader.item.showAlertClose)
                root.empty()
        }
    }
}
