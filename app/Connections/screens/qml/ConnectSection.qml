import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Layouts
import VexloDezedozUI
import VexloConnections

// The dashboard's synchronisation banner, wide layout: the title, the description and the
// "don't show again" link on the left, the Strava connect button (216 by 56) on the right, on a
// card with a one-point border. Nothing at all (no padding, no border) once dismissed or while
// Strava is linked.
Item {
    id: root

    required property ConnectSectionModel model

    objectName: "connectSection"
    visible: model.shown
    implicitHeight: visible ? card.implicitHeight : 0

    Rectangle {
        id: card
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        implicitHeight: content.implicitHeight + 32
        radius: 8
        color: Theme.secondaryVexlo
        border.width: 1
        border.color: Theme.zone1

        RowLayout {
            id: content
            anchors.fill: parent
            anchors.margins: 16
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 16

                Text {
                    Layout.fillWidth: true
                    text: Localization.localized("dashboard_title_sincronize", Localization.revision)
                    font: Fonts.heading2XS
                    color: Theme.opacity(Theme.white, 0.6)
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    Layout.fillWidth: true
                    text: Localization.localized("dashboard_description_sincronize_no_health", Localization.revision)
                    font: Fonts.bodyM
                    color: Theme.zone1
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                C.AbstractButton {
                    id: dismiss
                    objectName: "connectSectionDismiss"
                    text: Localization.localized("banner_tutorial_no_show_more", Localization.revision)
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    Accessible.onPressAction: root.model.dontShowAgain()
                    onClicked: root.model.dontShowAgain()
                    contentItem: Text {
                        text: dismiss.text
                        font.family: Fonts.bodyM.family
                        font.pixelSize: Fonts.bodyM.pixelSize
                        font.weight: Fonts.bodyM.weight
                        font.underline: true
                        color: Theme.white
                    }
                    background: Item {}
                }
            }

            StravaButton {
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                Layout.preferredWidth: 216
                Layout.preferredHeight: 56
                model: root.model.connection
            }
        }
    }
}
