import QtQuick
import VexloDezedozUI
import VexloShell

// The root content: the launch animation, the sign-in screens, the signed-in shell or a failed
// profile download with its retry, as the gate decides. The program hands in the two screens it builds.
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
                       : root.model.content === LoadAppContentScreenModel.Failure ? failure
                       : launch
        opacity: status === Loader.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
    }
    Component {
        id: failure
        Rectangle {
            objectName: "profileFailed"
            color: Theme.secondaryVexlo
            VexloWordmark {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: failed.top
                anchors.bottomMargin: 48
                pulsing: false
            }
            StartUpFailed {
                id: failed
                anchors.centerIn: parent
                onRetry: root.model.retry()
            }
        }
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
