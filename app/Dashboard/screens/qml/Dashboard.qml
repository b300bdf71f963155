import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Layouts
import VexloDezedozUI
import VexloDashboard
import VexloComponents

// The rider's home: the greeting as its title, the minutes trained this week, the synchronisation
// banner, the featured class with its play button, the suggested classes with their reload
// button, and the latest activities, in one column that scrolls. The featured card and the
// carousel are the catalogue's, the week's minutes and the last activities the history's, the
// banner the connections': a feature never imports a sibling, so the shell that places the
// dashboard hands them in as components, each bound to this dashboard's model.
Rectangle {
    id: root

    required property DashboardScreenModel model
    property Component weekMinutes: null
    property Component connectBanner: null
    property Component featuredClass: null
    property Component suggestionsCarousel: null
    property Component lastActivities: null
    /// The width of a suggested class's card at the column's width.
    readonly property real cardWidth: root.model.cardWidth(scroll.availableWidth)
    // The suggested classes' cards are made once their strip first comes into view: below the
    // featured class the main bar shows none of them, and each card keeps its picture (under the
    // software renderer twice, as a layer) in memory. Before the column is laid out the strip
    // stands at 0 and counts as not reached.
    property bool suggestionsReached: false
    readonly property bool suggestionsInView: suggestions.y > 0
                                              && scroll.contentItem.contentY + scroll.height > suggestions.y
    onSuggestionsInViewChanged: if (suggestionsInView) suggestionsReached = true

    objectName: "dashboard"
    color: Theme.secondaryVexlo
    // The column scrolls with the keyboard too: the arrows and the page keys.
    activeFocusOnTab: true
    Accessible.role: Accessible.Pane
    Accessible.name: root.model.greeting
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Down || event.key === Qt.Key_PageDown) {
            verticalBar.increase()
            event.accepted = true
        } else if (event.key === Qt.Key_Up || event.key === Qt.Key_PageUp) {
            verticalBar.decrease()
            event.accepted = true
        }
    }

    Component.onCompleted: root.model.appear()
    Component.onDestruction: root.model.disappear()

    C.ScrollView {
        id: scroll
        anchors.fill: parent
        anchors.topMargin: 16
        contentWidth: availableWidth
        C.ScrollBar.vertical: C.ScrollBar { id: verticalBar; stepSize: 0.1 }

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 24

            HeadingM {
                objectName: "dashboardGreeting"
                Layout.leftMargin: 16
                Layout.fillWidth: true
                text: root.model.greeting
                color: Theme.white
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            // The header block: the minutes trained this week.
            ColumnLayout {
                objectName: "weekMinutesBlock"
                visible: root.model.showsWeekMinutes
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.fillWidth: true
                spacing: 8
                Heading2XS { key: "title_minutes_this_week"; color: Theme.opacity(Theme.white, 0.6) }
                Loader {
                    Layout.fillWidth: true
                    sourceComponent: root.weekMinutes
                }
            }
            // The synchronisation banner: no place at all without a connection service, once
            // dismissed or while Strava is linked.
            Loader {
                objectName: "connectBanner"
                active: root.model.connectSection !== null
                visible: active && root.model.connectSection.shown
                Layout.fillWidth: true
                sourceComponent: root.connectBanner
            }
            // Nothing at all without a featured class. The class player's question before it starts with
            // no device connected hangs under the card; closing it goes without an answer.
            Loader {
                visible: root.model.featuredUuid.length > 0
                Layout.fillWidth: true
                sourceComponent: root.featuredClass

                CustomItemPopover {
                    id: deviceQuestion
                    objectName: "deviceQuestion"
                    onDismissed: root.model.dismissQuestion()
                }
                Binding {
                    target: deviceQuestion
                    property: "item"
                    value: root.model.askingDeviceNotConnected ? root.model.deviceQuestion : null
                }
            }
            // The suggested classes: nothing at all without one.
            ColumnLayout {
                id: suggestions
                objectName: "suggestedClasses"
                visible: root.model.hasSuggestions
                Layout.fillWidth: true
                spacing: 24
                RowLayout {
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.fillWidth: true
                    spacing: 16
                    Heading2XS {
                        Layout.alignment: Qt.AlignBottom
                        key: "dashboard_title_random_section"
                        color: Theme.opacity(Theme.white, 0.6)
                    }
                    Item { Layout.fillWidth: true }
                    CustomFocusButton {
                        objectName: "reloadRandomClasses"
                        Layout.preferredWidth: 312
                        Layout.preferredHeight: 52
                        colorLineNotFocused: Theme.white
                        Accessible.name: Localization.localized("dashboard_button_reload_random", Localization.revision)
                        Accessible.onPressAction: root.model.reloadRandomClasses()
                        onClicked: root.model.reloadRandomClasses()
                        contentItem: Item {
                            Row {
                                anchors.centerIn: parent
                                spacing: 8
                                VexloImage {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 24
                                    height: 24
                                    name: "reload"
                                }
                                BodyM {
                                    anchors.verticalCenter: parent.verticalCenter
                                    key: "dashboard_button_reload_random"
                                    color: Theme.white
                                }
                            }
                        }
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    sourceComponent: root.suggestionsCarousel
                }
            }
            // The last activities (the history's section): the whole width less 16 on either side.
            Loader {
                objectName: "lastActivitiesSection"
                active: root.model.lastActivitiesSection !== null
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.fillWidth: true
                sourceComponent: root.lastActivities
            }
        }
    }
}
