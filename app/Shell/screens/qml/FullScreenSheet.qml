import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloShell

// A sheet over the window with the destination the presenter holds: its screen's view with the
// screen model, or only a Close button when that screen is not built here. However it closes,
// the presenter hears of it and empties the pick.
C.Popup {
    id: root

    required property FullScreenPresenter presenter

    objectName: "fullScreenSheet"
    modal: true
    anchors.centerIn: parent
    width: presenter.coversWindow ? (parent ? parent.width : 0)
           : Math.max(presenter.minimumWidth, Math.min(presenter.idealWidth, parent ? parent.width : 0))
    height: presenter.coversWindow ? (parent ? parent.height : 0)
            : Math.max(presenter.minimumHeight, Math.min(presenter.idealHeight, parent ? parent.height : 0))
    padding: 0
    closePolicy: C.Popup.CloseOnEscape
    visible: presenter.open
    background: Rectangle { color: Theme.secondaryVexlo; radius: root.presenter.coversWindow ? 0 : 12 }

    onClosed: presenter.dismiss()

    contentItem: Loader {
        id: content

        function show() {
            if (!root.presenter.open)
                sourceComponent = null
            else if (root.presenter.screen)
                setSource(root.presenter.view, { model: root.presenter.screen })
            else
                sourceComponent = closeOnly
        }

        objectName: "fullScreenContent"
        Component.onCompleted: show()
        Connections {
            target: root.presenter
            function onItemChanged() { content.show() }
        }
        // A screen's own Close button (the device list's) closes the sheet.
        Connections {
            target: content.item
            ignoreUnknownSignals: true
            function onCloseRequested() { root.presenter.dismiss() }
        }
    }

    Component {
        id: closeOnly
        Item {
            CloseButton {
                objectName: "fullScreenClose"
                x: 24
                y: 8
                Accessible.name: text
                onActionTriggered: root.presenter.dismiss()
            }
        }
    }
}
