import QtQuick
import VexloDezedozUI
import VexloShell

// The window's root: the pulsing logo until the store is ready and the version is checked, the
// update screen when one is required, an error screen when the store cannot be opened, else the
// root content; the no-connection screen over all of it while the network is away; and the
// context's notice below it all, in room of its own, until the rider dismisses it.
Rectangle {
    id: root

    required property MainScreenModel model
    property Component rootContent
    /// The update-required screen; without one, its title alone.
    property Component updateView
    /// When the loading logo's pulse began (Date.now(), in ms); NaN: with its first frame.
    property double loadingPulseOrigin: NaN

    objectName: "mainView"
    color: Theme.secondaryVexlo

    Component.onCompleted: model.getVersion()

    // The notice takes its own room at the bottom: what fills the window never lies under it.
    Loader {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: notice.visible ? notice.top : parent.bottom
        anchors.bottomMargin: notice.visible ? 16 : 0
        // Under the no-connection screen the content keeps running but takes no input.
        enabled: !internetFailed.visible
        sourceComponent: root.model.content === MainScreenModel.RootContent ? root.rootContent
                       : root.model.content === MainScreenModel.Update ? (root.updateView ? root.updateView : updateRequired)
                       : root.model.content === MainScreenModel.StoreFailed ? storeFailed
                       : loadingLogo
    }
    Component {
        id: loadingLogo
        Item {
            objectName: "loadingLogo"
            LogoLoading {
                anchors.centerIn: parent
                width: 220
                height: 103.4
                name: "logo"
                color: Theme.primaryVexlo
                pulseOrigin: root.loadingPulseOrigin
            }
        }
    }
    Component {
        id: updateRequired
        Item {
            objectName: "appVersionView"
            VexloText {
                anchors.centerIn: parent
                textStyle: Fonts.HeadingM
                color: Theme.white
                text: Localization.localized("update_required_title", Localization.revision)
            }
        }
    }
    Component {
        id: storeFailed
        Column {
            objectName: "storeFailed"
            anchors.centerIn: parent
            spacing: 16
            VexloText {
                anchors.horizontalCenter: parent.horizontalCenter
                textStyle: Fonts.HeadingM
                color: Theme.white
                text: Localization.localized("store_failed_title", Localization.revision)
            }
            VexloText {
                anchors.horizontalCenter: parent.horizontalCenter
                textStyle: Fonts.BodyL
                color: Theme.white
                text: root.model.storeError
            }
        }
    }
    InternetFailed {
        id: internetFailed
        anchors.fill: parent
        visible: root.model.networkMessage.length > 0
        message: root.model.networkMessage
    }
    NoticeBar {
        id: notice
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        visible: root.model.notice.length > 0
        messageKey: root.model.notice
        onDismissed: root.model.dismissNotice()
    }
}
