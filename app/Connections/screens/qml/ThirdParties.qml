import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents
import VexloConnections

// The connections screen: its title, and one section, Strava, with a description that follows
// the link and the Strava row with its connect button. A failed link, unlink or status question
// shows the failure's message in an alert; the button can be pressed again.
Rectangle {
    id: root

    required property ThirdPartiesScreenModel model

    objectName: "thirdParties"
    color: Theme.secondaryVexlo

    C.ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: 0

            Text {
                objectName: "connectionsTitle"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: ComponentStyles.paddingLarge
                text: Localization.localized("configuration_connections", Localization.revision)
                font: Fonts.headingS
                color: Theme.white
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            CustomSection {
                objectName: "stravaSection"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: ComponentStyles.paddingLarge
                Layout.bottomMargin: ComponentStyles.paddingLarge
                title: "Strava"

                ColumnLayout {
                    width: parent.width
                    spacing: 24

                    Text {
                        objectName: "stravaDescription"
                        Layout.fillWidth: true
                        text: Localization.localized(root.model.descriptionKey, Localization.revision)
                        font: Fonts.bodyM
                        color: Theme.zone1
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }

                    ConnectionStravaView {
                        Layout.fillWidth: true
                        model: root.model
                    }
                }
            }
        }
    }

    // The last failure, with the server's own message when it sent one.
    C.Popup {
        objectName: "connectionAlert"
        anchors.centerIn: parent
        visible: root.model.alertMessage.length > 0
        modal: true
        padding: 24
        closePolicy: C.Popup.NoAutoClose
        background: Rectangle {
            radius: 12
            color: Theme.secondary80
            border.color: Theme.secondary60
        }
        contentItem: Column {
            spacing: 16
            width: 400
            Accessible.role: Accessible.AlertMessage
            Accessible.name: Localization.localized(root.model.alertTitleKey, Localization.revision)
            Accessible.description: root.model.alertMessage

            Text {
                width: parent.width
                text: Localization.localized(root.model.alertTitleKey, Localization.revision)
                font: Fonts.heading2XS
                color: Theme.white
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "connectionAlertMessage"
                width: parent.width
                text: root.model.alertMessage
                font: Fonts.bodyM
                color: Theme.zone1
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            VexloButton {
                objectName: "connectionAlertButton"
                width: parent.width
                key: root.model.alertButtonKey
                Accessible.name: text
                Accessible.onPressAction: root.model.dismissAlert()
                onClicked: root.model.dismissAlert()
            }
        }
    }
}
