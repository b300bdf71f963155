import QtQuick
import VexloDezedozUI
import VexloShell

// What the program's one window shows, over the whole window (the window itself is made before
// any of this, so that its first frame comes before the program is built): the menu row (File,
// Edit, View, Window, Help) and the main view; the sign-in screens and the signed-in shell come from the
// program's models. Its first frame shows the loading logo: the screens after it are loaded from
// their files (RootContent.qml, the update screen's) in the background when the main view first
// shows them, so their modules are not read before it.
Rectangle {
    id: root

    required property MainScreenModel mainModel
    required property LoadAppContentScreenModel gateModel
    // An AuthScreenModel.
    required property QtObject signInModel
    required property LinksMenuModel linksModel
    // An AppVersionModel.
    required property QtObject appVersionModel
    // The sign-in screens' intro video (a PlayerControllerHandle); none: the plain background.
    property QtObject introController: null
    /// When the loading logo's pulse began (Date.now(), in ms): the window's stand-in's, which
    /// this content replaces; NaN: with the logo's first frame.
    property double loadingPulseOrigin: NaN

    objectName: "windowContent"
    color: Theme.black

    VexloMenuRow {
        id: menuRow
        anchors.left: parent.left
        anchors.right: parent.right
        shell: root.gateModel.shell
        links: root.linksModel
    }

    MainView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: menuRow.bottom
        anchors.bottom: parent.bottom
        model: root.mainModel
        loadingPulseOrigin: root.loadingPulseOrigin
        updateView: Component {
            Loader {
                asynchronous: true
                Component.onCompleted: setSource("qrc:/VexloSettings/qml/AppVersionView.qml",
                                                 { model: root.appVersionModel })
            }
        }
        rootContent: Component {
            Loader {
                asynchronous: true
                Component.onCompleted: setSource(Qt.resolvedUrl("RootContent.qml"), { host: root })
            }
        }
    }
}
