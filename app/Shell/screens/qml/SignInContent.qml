import QtQuick
import VexloAuth
import VexloDezedozUI
import VexloPlayer
import VexloShell

// The sign-in screens over the intro video once the program has made its player. The root
// content loads this file only when it shows them: a start with a stored session never reads the
// sign-in screens' modules nor the video's (the login's blur effect alone maps several megabytes).
AuthView {
    id: root

    required property WindowContent host

    objectName: "authView"
    model: host.signInModel
    introVideo: host.introController ? introVideoView : null

    Component {
        id: introVideoView
        VideoPresentation { controller: root.host.introController; veilColor: Theme.black }
    }
}
