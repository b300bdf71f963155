import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloConnections

// The Strava connect button: the connect artwork while the account is not linked, the
// disconnect text (solid black, white text, 56 high) while it is, and while a link or unlink
// runs the artwork dimmed on the secondary colour, which takes no press.
Item {
    id: root

    required property ThirdPartiesScreenModel model
    readonly property bool loading: model.buttonLook === ThirdPartiesScreenModel.Loading

    objectName: "stravaButton"
    implicitWidth: 193
    implicitHeight: 48

    Rectangle {
        objectName: "stravaButtonLoading"
        anchors.fill: parent
        visible: root.loading
        color: Theme.secondaryVexlo
        Accessible.role: Accessible.StaticText
        Accessible.name: Localization.localized("strava_linking_text", Localization.revision)
        Accessible.description: Accessible.name

        VexloImage {
            anchors.fill: parent
            name: "btn_strava_connectwith_orange"
            renderingMode: VexloImage.Original
            opacity: 0.3
        }
    }

    C.AbstractButton {
        id: button
        objectName: root.model.buttonLook === ThirdPartiesScreenModel.Disconnect ? "stravaDisconnect" : "stravaConnect"
        anchors.fill: parent
        visible: !root.loading
        text: Localization.localized(root.model.buttonLook === ThirdPartiesScreenModel.Disconnect
                                     ? "strava_disconnect_button_text" : "strava_connect_button_text",
                                     Localization.revision)
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: if (visible) root.model.toggleConnection()
        onClicked: root.model.toggleConnection()
        contentItem: Item {
            VexloImage {
                anchors.fill: parent
                visible: root.model.buttonLook === ThirdPartiesScreenModel.Connect
                name: "btn_strava_connectwith_orange"
                renderingMode: VexloImage.Original
            }
            Text {
                anchors.fill: parent
                visible: root.model.buttonLook === ThirdPartiesScreenModel.Disconnect
                text: button.text
                font: Fonts.bodyL
                color: Theme.white
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                scale: button.down ? 1.0 : 0.98
            }
        }
        background: Rectangle {
            visible: root.model.buttonLook === ThirdPartiesScreenModel.Disconnect
            radius: 8
            color: button.down ? Theme.opacity(Theme.primaryVexlo, 0.8) : Theme.black
        }
    }
}
