import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents

// The alerts for looking at them and for the preview's picture: the custom alert of the
// design-time preview and a confirmation of the catalogue, each on a popover's surface, the main
// tab bar's entries (classes selected) and a titled standard alert over everything.
Rectangle {
    id: root

    required property AlertPresenterModel presenter
    required property CustomAlertModel holaAlert
    required property CustomAlertModel endInGameAlert

    objectName: "alertsPreview"
    width: 1280
    height: 860
    color: Theme.secondaryVexlo

    component Surface: Rectangle {
        default property alias content: holder.data
        implicitWidth: holder.childrenRect.width
        implicitHeight: holder.childrenRect.height
        radius: 12
        color: Theme.secondary80
        border.color: Theme.secondary60
        Item { id: holder; anchors.fill: parent }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 24

        Row {
            spacing: 32
            Repeater {
                model: TabItems.mainBarTabs
                delegate: TabItemLabel {
                    required property tabItemEntry modelData
                    icon: modelData.icon
                    titleKey: modelData.titleKey
                    tag: modelData.tag
                    currentTab: 1
                }
            }
        }

        Row {
            spacing: 32
            Surface { CustomAlertView { model: root.holaAlert } }
            Surface { CustomAlertView { model: root.endInGameAlert } }
        }
        Item { Layout.fillHeight: true }
    }

    // Below the custom alerts.
    Item {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 300
        PlatformAlert { presenter: root.presenter }
    }
}
