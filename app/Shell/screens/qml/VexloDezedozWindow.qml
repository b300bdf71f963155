import QtQuick
import QtQuick.Window
import VexloDezedozUI
import VexloShell

// The program's one window: dark, at least 1080 by 720, opening at 1920 by 1080 where the screen
// allows, with its menu row (File, View, Help). Its content is the main view; the sign-in screens
// and the signed-in shell come from the program's models. Its first frame shows the loading logo:
// the screens after it are loaded from their files (RootContent.qml, the update screen's) in the
// background when the main view first shows them, so their modules are not read before it.
Window {
    id: window

    required property MainScreenModel mainModel
    required property LoadAppContentScreenModel gateModel
    // An AuthScreenModel.
    required property QtObject signInModel
    required property LinksMenuModel linksModel
    // An AppVersionModel.
    required property QtObject appVersionModel
    // The sign-in screens' intro video (a PlayerControllerHandle); none: the plain background.
    property QtObject introController: null

    objectName: "vexloDezedozWindow"
    title: "Vexlo"
    minimumWidth: 1080
    minimumHeight: 720
    width: Math.max(minimumWidth, Math.min(1920, Screen.desktopAvailableWidth))
    height: Math.max(minimumHeight, Math.min(1080, Screen.desktopAvailableHeight))
    visible: true
    color: Theme.black

    VexloMenuRow {
        id: menuRow
        anchors.left: parent.left
        anchors.right: parent.right
        shell: window.gateModel.shell
        links: window.linksModel
    }

    MainView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: menuRow.bottom
        anchors.bottom: parent.bottom
        model: window.mainModel
        updateView: Component {
            Loader {
                asynchronous: true
                Component.onCompleted: setSource("qrc:/VexloSettings/qml/AppVersionView.qml",
                                                 { model: window.appVersionModel })
            }
        }
        rootContent: Component {
            Loader {
                asynchronous: true
                Component.onCompleted: setSource(Qt.resolvedUrl("RootContent.qml"), { host: window })
            }
        }
    }
}
