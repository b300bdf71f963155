import QtQuick
import VexloDezedozUI

// The greeting while the signed-in start-up runs: the logo (220 by 103.4) on the theme field
// and, when the rider has a first name, the greeting with it below, in the primary colour.
Rectangle {
    id: root

    property bool hasFirstName: false
    property string firstName: ""

    objectName: "launchView"
    color: Theme.secondaryVexlo

    Column {
        anchors.centerIn: parent
        spacing: 0

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 220
            height: 103.4
            LogoLoading {
                anchors.centerIn: parent
                width: 103.4
                height: 103.4
                name: "logo"
                color: Theme.primaryVexlo
            }
        }
        HeadingXS {
            objectName: "launchGreeting"
            visible: root.hasFirstName
            anchors.horizontalCenter: parent.horizontalCenter
            text: Localization.localizedWith("list_of_classes_greeting_message", [root.firstName], Localization.revision)
            color: Theme.primaryVexlo
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
