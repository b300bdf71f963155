import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Layouts
import VexloDezedozUI
import VexloSettings

// The settings screen, desktop layout: nothing unless the rider is signed in; else the settings
// column (the profile and devices rows, the web links, the version) and the detail column, which
// shows the rider's profile or the screen a row opened.
Item {
    id: root

    required property ConfigurationScreenModel model

    objectName: "configurationView"

    RowLayout {
        anchors.fill: parent
        spacing: 0
        visible: root.model.logged

        Rectangle {
            objectName: "settingsColumn"
            Layout.fillHeight: true
            Layout.preferredWidth: 420
            Layout.minimumWidth: 320
            color: Theme.secondaryVexlo

            ColumnLayout {
                anchors.fill: parent
                spacing: 32

                HeadingS {
                    Layout.leftMargin: 16
                    Layout.topMargin: 16
                    key: "TABBAR.TITLE.CONFIGURATION"
                    color: Theme.white
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                // The profile header, for a rider with an avatar address only (no room kept
                // otherwise).
                ScreenLoader {
                    objectName: "settingsHeader"
                    visible: root.model.headerScreen !== null
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    // 48 under the title, with the column's spacing of 32.
                    Layout.topMargin: 16
                    showing: ({ view: root.model.headerView, model: root.model.headerScreen })
                }
                C.ScrollView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentWidth: availableWidth

                    Column {
                        width: parent.width
                        spacing: 0

                        Repeater {
                            model: root.model.navigationRows
                            delegate: CustomNavigationLink {
                                required property int index
                                required property var model
                                objectName: "settingsRow_" + index
                                titleKey: model.titleKey
                                leadingIcon: model.leadingIcon
                                trailingIcon: model.trailingIcon
                                hiddenBottomLine: model.hiddenBottomLine
                                width: parent.width
                                active: index === 0 ? root.model.profileIsActived : root.model.deviceListIsActived
                                onActivated: root.model.openNavigationRow(index)
                            }
                        }
                        Item { width: 1; height: 32 }
                        Repeater {
                            model: root.model.linkRows
                            delegate: Link13AccessoryView {
                                required property int index
                                required property string titleKey
                                objectName: "settingsLink_" + index
                                x: 16
                                width: parent.width - 32
                                text: titleKey
                                font: Fonts.bodyM
                                iconAccessory: "icon-open-link"
                                Accessible.role: Accessible.Link
                                Accessible.name: Localization.localized(titleKey, Localization.revision)
                                Accessible.onPressAction: root.model.openLink(index)
                                onActionTriggered: root.model.openLink(index)
                            }
                        }
                        Item { width: 1; height: 32 }
                        RowLayout {
                            objectName: "versionRow"
                            x: 16
                            width: parent.width - 32
                            spacing: 32
                            BodyM {
                                Layout.fillWidth: true
                                key: "Version"
                                color: Theme.white
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            BodyM {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignRight
                                text: root.model.versionText
                                color: Theme.white
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                }
            }
        }
        // The detail column: the profile, or the screen a row opened.
        ScreenLoader {
            id: detail
            objectName: "settingsDetail"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Made afresh once per opening: each opening brings a new screen, announced once
            // its view is stored too.
            function follow() {
                showing = { view: root.model.detailView, model: root.model.detailScreen }
            }
            Component.onCompleted: follow()
            Connections {
                target: root.model
                function onDetailScreenChanged() { detail.follow() }
            }
        }
    }
}
