import QtQuick
import QtQuick.Window
import VexloDezedozUI
import VexloComponents

// The full-screen cover for an item: up while `item` holds one, built by `destination`, whose
// root receives the item in its `presentedItem` property. Another item rebuilds the content;
// closing the sheet empties `item`. Same frame as `CustomFullScreen`.
Window {
    id: root

    property var item: null
    property Component destination: null

    objectName: "customFullScreenItem"
    flags: Qt.Dialog
    modality: Qt.WindowModal
    width: ComponentStyles.fullScreenIdealWidth
    height: ComponentStyles.fullScreenIdealHeight
    minimumWidth: ComponentStyles.fullScreenMinimumWidth
    minimumHeight: ComponentStyles.fullScreenMinimumHeight
    color: Theme.secondaryVexlo
    visible: item !== null && item !== undefined

    onVisibleChanged: {
        if (!visible)
            root.item = null
    }

    Loader {
        id: loader
        objectName: "customFullScreenItemContent"
        anchors.fill: parent
        active: root.visible
        sourceComponent: root.destination
    }
    Binding {
        target: loader.item
        property: "presentedItem"
        value: root.item
        when: loader.status === Loader.Ready && root.visible
    }
}
