import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloHistory

// The dashboard's last activities: the title, then the cards in two columns 16 apart, or, with no
// uploaded activity, the invitation to ride a class with its button to the class list. 32 below.
ColumnLayout {
    id: root

    required property LastActivitiesScreenModel model

    objectName: "lastActivities"
    spacing: 24

    Component.onCompleted: root.model.appear()
    Component.onDestruction: root.model.disappear()

    Heading2XS {
        objectName: "lastActivitiesTitle"
        key: "dashboard_title_last_sessions_section"
        color: Theme.captionText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    // A deletion from a card's detail that the service refused: the ride is back on its card.
    BodyM {
        objectName: "lastActivitiesFailure"
        visible: root.model.failureKey.length > 0
        Layout.fillWidth: true
        key: root.model.failureKey
        color: Theme.zone5
        wrapMode: Text.WordWrap
    }

    GridLayout {
        objectName: "lastActivitiesGrid"
        visible: root.model.count > 0
        Layout.fillWidth: true
        columns: root.model.columns
        columnSpacing: 16
        rowSpacing: 16
        Repeater {
            model: root.model.cards
            delegate: LastActivityCard {
                required property int index
                required nameClass
                required pointsText
                required hasPoints
                required startText
                required hasStart
                required durationText
                required hasDuration
                required routeLine
                required hasRouteLine
                Layout.fillWidth: true
                Layout.minimumWidth: 140
                Layout.preferredWidth: 140
                Layout.alignment: Qt.AlignTop
                onClicked: root.model.select(index)
            }
        }
        // One card stands in the first of the two columns.
        Item {
            visible: root.model.count === 1
            Layout.fillWidth: true
            Layout.preferredWidth: 140
        }
    }

    // No uploaded activity: the invitation to ride a class.
    Rectangle {
        objectName: "lastActivitiesEmpty"
        visible: root.model.count === 0
        Layout.fillWidth: true
        implicitHeight: invitation.implicitHeight + 32
        color: Theme.secondaryVexlo

        ColumnLayout {
            id: invitation
            anchors.horizontalCenter: parent.horizontalCenter
            y: 32
            spacing: 32
            VexloImage {
                objectName: "lastActivitiesRoller"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 72
                Layout.preferredHeight: 72
                Layout.bottomMargin: 32
                name: "roller"
                foregroundColor: Theme.captionText
                fillMode: Image.PreserveAspectFit
            }
            BodyM {
                Layout.alignment: Qt.AlignHCenter
                key: "dashboard_title_last_sessions_section_no_activities"
                color: Theme.captionText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            VexloButton {
                objectName: "lastActivitiesGoToClasses"
                Layout.alignment: Qt.AlignHCenter
                look: ButtonLooks.primary
                maxWidth: 384
                fixedHeight: 56
                font: Fonts.bodyS
                key: "dashboard_title_last_sessions_section_no_activities_btn"
                onClicked: root.model.goToTheListOfClass()
            }
        }
    }

    Item { Layout.preferredHeight: 8 }
}
