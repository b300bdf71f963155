import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import VexloDezedozUI

ApplicationWindow {
    id: window
    width: 1320
    height: 900
    visible: true
    title: "VexloDezedozUI gallery"
    color: Theme.background

    header: TabBar {
        id: tabs
        Repeater {
            model: ["Theme", "Buttons", "Selection", "Labels", "Devices", "Zones", "Forms", "Layout", "Alert"]
            TabButton { required property string modelData; text: modelData }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: tabs.currentIndex
        Repeater {
            model: ["ThemePage", "ButtonsPage", "SelectionPage", "LabelsPage", "DevicesPage", "ZonesPage", "FormsPage", "LayoutPage", "AlertPage"]
            Flickable {
                required property string modelData
                contentHeight: loader.item ? loader.item.implicitHeight : 0
                clip: true
                ScrollBar.vertical: ScrollBar {}
                Loader {
                    id: loader
                    width: parent.width
                    source: "qrc:/VexloGallery/" + modelData + ".qml"
                }
            }
        }
    }
}
