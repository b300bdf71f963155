import QtQuick
import VexloShell

// The root content: the launch animation, the sign-in screens or the signed-in shell, as the
// gate decides. The program hands in the two screens it builds.
Item {
    id: root

    required property LoadAppContentScreenModel model
    /// The sign-in screens (an AuthView over the program's sign-in model).
    property Component signInView
    /// The signed-in shell; made when the gate lets the rider in.
    property Component shellView

    objectName: "loadAppContent"

    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: root.model.content === LoadAppContentScreenModel.Shell ? root.shellView
                       : root.model.content === LoadAppContentScreenModel.SignIn ? root.signInView
                       : launch
        opacity: status === Loader.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
    }
    Component {
        id: launch
        VexloLaunch {
            model: root.model.launch
            onShown: root.model.launchShown()
        }
    }
    Component.onCompleted: root.model.start()
    Component.onDestruction: root.model.stop()
}
