import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloPlayer
import VexloShell

// A sheet over the window with the destination the presenter holds: its screen's view with the
// screen model (and the intro video, for a screen that plays it), or only a Close button when
// that screen is not built here. However it closes,
// the presenter hears of it and empties the pick. A sheet the screen asks for opens over this one,
// as a sheet of the same kind; Escape closes the top one alone.
C.Popup {
    id: root

    required property FullScreenPresenter presenter

    objectName: "fullScreenSheet"
    modal: true
    anchors.centerIn: parent
    // Never below its minimum, its ideal size where the window has the room, and beyond that it
    // grows with the window, a margin short of its edges; an activity's detail covers the window.
    readonly property real roomWidth: parent ? parent.width : 0
    readonly property real roomHeight: parent ? parent.height : 0
    readonly property real windowMargin: 48
    // A pick with a fixed frame keeps it, within the window.
    width: presenter.fixedWidth > 0 ? Math.min(presenter.fixedWidth, roomWidth)
           : presenter.coversWindow ? roomWidth
           : Math.max(presenter.minimumWidth, Math.min(presenter.idealWidth, roomWidth), roomWidth - 2 * windowMargin)
    height: presenter.fixedHeight > 0 ? Math.min(presenter.fixedHeight, roomHeight)
            : presenter.coversWindow ? roomHeight
            : Math.max(presenter.minimumHeight, Math.min(presenter.idealHeight, roomHeight), roomHeight - 2 * windowMargin)
    padding: 0
    // The sheet on top takes the keys, so that Escape closes it alone.
    focus: true
    closePolicy: C.Popup.CloseOnEscape
    visible: presenter.open
    background: Rectangle { color: Theme.secondaryVexlo; radius: root.presenter.coversWindow ? 0 : 12 }

    onClosed: presenter.dismiss()

    contentItem: ScreenLoader {
        id: content

        objectName: "fullScreenContent"
        placeholder: closeOnly
        // Made afresh once per pick, once the presenter has stored all of it.
        function follow() {
            showing = !root.presenter.open ? null
                      : root.presenter.introVideo ? { view: root.presenter.view, model: root.presenter.screen, introVideo: introVideoView }
                                                  : { view: root.presenter.view, model: root.presenter.screen }
        }
        Component.onCompleted: follow()
        Connections {
            target: root.presenter
            function onItemChanged() { content.follow() }
        }
        // A screen's own Close button (the device list's) closes the sheet.
        Connections {
            target: content.item
            ignoreUnknownSignals: true
            function onCloseRequested() { root.presenter.dismiss() }
        }
    }

    // The sheet above, made once the presenter has one, over the same room as this one.
    Loader {
        id: sheetAbove
        objectName: "sheetAbove"
        readonly property FullScreenPresenter above: root.presenter.above
        function follow() {
            if (above && !item) {
                setSource(Qt.resolvedUrl("FullScreenSheet.qml"), { presenter: above, parent: root.parent })
            }
        }
        onAboveChanged: follow()
        Component.onCompleted: follow()
    }

    // The intro video for a screen that plays it (the questionnaire).
    Component {
        id: introVideoView
        VideoPresentation { controller: root.presenter.introVideo; veilColor: Theme.black }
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
