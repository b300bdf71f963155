import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI

// A whole number from `min` to `max` (both offered) with its unit symbol beside it. Choosing
// writes the number into `value` unchanged; a change of `value` from outside moves the selection.
// `pickerData` is carried for the creator and never touched. `accessibleName` names the picker
// for screen readers. `rowKey` is the localisation key of a row's text (the number its argument);
// the pop-up list is `pickerWidth` by `pickerHeight`.
Row {
    id: root

    property int max: 100
    property int min: 0
    property color colorText: Theme.secondaryVexlo
    property string unitSymbol: ""
    property int value: 0
    property var pickerData: undefined
    property string accessibleName: ""
    property string rowKey: "%lld"
    property real pickerWidth: 120
    property real pickerHeight: 44
    readonly property var options: Geometry.pickerOptions(min, max)
    readonly property alias picker: picker

    signal picked(int value)

    leftPadding: 16
    rightPadding: 16
    spacing: 8

    C.ComboBox {
        id: picker
        anchors.verticalCenter: parent.verticalCenter
        width: root.pickerWidth
        implicitHeight: root.pickerHeight
        model: root.options
        currentIndex: Geometry.pickerIndex(root.min, root.max, root.value)
        font: Fonts.bodyL
        Accessible.name: root.accessibleName
        displayText: currentIndex >= 0 ? Localization.localizedWith(root.rowKey, [root.options[currentIndex]], Localization.revision) : ""
        onActivated: (index) => {
            root.value = root.options[index]
            root.picked(root.value)
        }
        delegate: C.ItemDelegate {
            required property var modelData
            required property int index
            width: picker.width
            highlighted: picker.highlightedIndex === index
            contentItem: Text {
                text: Localization.localizedWith(root.rowKey, [modelData], Localization.revision)
                font: Fonts.bodyL
                color: root.colorText
            }
        }
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.unitSymbol
        color: Theme.white
        font: Fonts.bodyL
    }
}
