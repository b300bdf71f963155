import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents

// The shared controls side by side, for looking at them and for the preview's picture.
Rectangle {
    objectName: "componentsPreview"
    width: 900
    height: 520
    color: Theme.secondaryVexlo

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 20

        VexloText { text: "Page control: pages 0, 1 and 4 (elements 1 to 4)"; color: Theme.white }
        Repeater {
            model: [0, 1, 4]
            delegate: CustomPageControl {
                required property int modelData
                Layout.fillWidth: true
                currentPage: modelData
                pageControlElements: [1, 2, 3, 4]
            }
        }
        VexloText { text: "Progress: none, 25 %, 100 %, 150 % of the total"; color: Theme.white }
        Repeater {
            model: [undefined, 0.25, 1, 1.5]
            delegate: VXCustomProgressView {
                required property var modelData
                Layout.fillWidth: true
                Layout.preferredHeight: 12
                value: modelData
                total: 1
            }
        }
        Item { Layout.fillHeight: true }
    }
}
