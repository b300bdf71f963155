import QtQuick
import VexloAuth
import VexloPlayer
import VexloShell

// The window's root content with the screens it leads to: the sign-in screens (over the intro
// video once the program has made its player) and the signed-in shell. The window loads it from
// this file when it first shows it, in the background: the modules it needs (the sign-in
// screens, the video's, the shell's controls) play no part in the loading logo of the first frame.
LoadAppContentView {
    id: root

    required property VexloDezedozWindow host

    model: host.gateModel
    signInView: Component {
        AuthView {
            objectName: "authView"
            model: root.host.signInModel
            introVideo: root.host.introController ? introVideoView : null
        }
    }
    shellView: Component {
        DezedozView { model: root.host.gateModel.shell }
    }

    Component {
        id: introVideoView
        VideoPresentation { controller: root.host.introController }
    }
}
