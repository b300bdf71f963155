import QtQuick
import VexloShell

// The window's root content with the screens it leads to: the sign-in screens and the signed-in
// shell. The window loads it from this file when it first shows it, in the background: the
// modules it needs (the shell's controls) play no part in the loading logo of the first frame.
// The sign-in screens come from their own file, read only when they show.
LoadAppContentView {
    id: root

    required property WindowContent host

    model: host.gateModel
    signInView: Component {
        Loader {
            Component.onCompleted: setSource(Qt.resolvedUrl("SignInContent.qml"), { host: root.host })
        }
    }
    shellView: Component {
        DezedozView { model: root.host.gateModel.shell }
    }
}
