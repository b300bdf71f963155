import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI

// The catalogue toolbar's filter button: the "icon-filter" picture, 32 by 32, in a plain button;
// it looks the same selected or not. A click emits `actionTriggered` (the screen's action).
C.Button {
    id: root

    property bool selected: false
    signal actionTriggered()

    objectName: "filtersButton"
    implicitWidth: 32
    implicitHeight: 32
    padding: 0
    flat: true
    Accessible.name: "filters"
    Accessible.onPressAction: root.clicked()
    onClicked: root.actionTriggered()

    background: Item {}
    contentItem: VexloImage {
        width: 32
        height: 32
        name: "icon-filter"
        foregroundColor: Theme.white
        verticalAlignment: Image.AlignTop
    }
}
