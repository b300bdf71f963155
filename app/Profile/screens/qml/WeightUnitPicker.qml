import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents
import VexloProfile

// The weight selector's unit picker: one segmented control, at most 200 wide, in the dark
// scheme; the kilogram segment is the selection 0, the pound segment 1, each labelled with its
// unit's short name in the heading XS font. A pick writes the selector's unit selection.
Rectangle {
    id: root

    property WeightSelectorModel selector: null

    objectName: "weightUnitPicker"
    width: Math.min(200, parent ? parent.width : 200)
    height: 32
    radius: 8
    color: Theme.secondary80
    Accessible.role: Accessible.PageTabList
    Accessible.name: Localization.localized("profile_weight_unit", Localization.revision)

    Row {
        anchors.fill: parent
        anchors.margins: 2

        Repeater {
            model: root.selector ? [root.selector.kilogramLabel, root.selector.poundLabel] : []
            delegate: C.AbstractButton {
                id: segment

                required property int index
                required property string modelData
                readonly property bool current: root.selector !== null && root.selector.selectionUnit === index

                objectName: "weightUnit" + index
                width: parent.width / 2
                height: parent.height
                text: modelData
                Accessible.role: Accessible.PageTab
                Accessible.name: text
                Accessible.selectable: true
                Accessible.selected: current
                Accessible.onPressAction: clicked()
                onClicked: if (root.selector) root.selector.selectionUnit = index
                contentItem: Text {
                    text: segment.text
                    font: Fonts.headingXS
                    color: Theme.white
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 6
                    color: segment.current ? Theme.secondary60
                           : segment.down ? Theme.opacity(Theme.secondary60, 0.5) : Theme.clear
                }
            }
        }
    }
}
