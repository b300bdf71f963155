import QtQuick
import QtQuick.Window
import VexloAuth
import VexloDezedozUI
import VexloPlayer
import VexloSettings
import VexloShell

// The program's one window: dark, at least 1080 by 720, opening at 1920 by 1080 where the screen
// allows, with its menu row (File, View, Help). Its content is the main view; the sign-in screens
// and the signed-in shell come from the program's models.
Window {
    id: window

    required property MainScreenModel mainModel
    required property LoadAppContentScreenModel gateModel
    required property AuthScreenModel signInModel
    required property LinksMenuModel linksModel
    required property AppVersionModel appVersionModel
    // The sign-in screens' intro video (a PlayerControllerHandle); none: the plain background.
    property QtObject introController: null

    objectName: "vexloDezedozWindow"
    title: "Vexlo"
    minimumWidth: 1080
    minimumHeight: 720
    width: Math.max(minimumWidth, Math.min(1920, Screen.desktopAvailableWidth))
    height: Math.max(minimumHeight, Math.min(1080, Screen.desktopAvailableHeight))
    visible: true
    color: "black"

    VexloMenuRow {
        id: menuRow
        anchors.left: parent.left
        anchors.right: parent.right
        shell: window.gateModel.shell
        links: window.linksModel
    }

    Component {
        id: introVideoView
        VideoPresentation { controller: window.introController }
    }

    MainView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: menuRow.bottom
        anchors.bottom: parent.bottom
        model: window.mainModel
        updateView: Component { AppVersionView { model: window.appVersionModel } }
        rootContent: Component {
            LoadAppContentView {
                model: window.gateModel
                signInView: Component {
                    AuthView {
                        objectName: "authView"
                        model: window.signInModel
                        introVideo: window.introController ? introVideoView : null
                    }
                }
                shellView: Component {
                    DezedozView { model: window.gateModel.shell }
                }
            }
        }
    }
}
