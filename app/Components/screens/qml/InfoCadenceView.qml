import QtQuick
import VexloDezedozUI
import VexloComponents

// A class's cadence zones in the UI kit's zone rows under their three column titles: `elements`
// as [{zone, time, minValue, maxValue}, ...]. Nothing while the class has no stored block.
Column {
    id: root

    property var elements: []

    objectName: "cadenceZones"
    width: 360
    visible: root.elements.length > 0
    spacing: 16

    Row {
        spacing: 0
        Heading3XS { key: "DETAIL.ZONES.TITLE.ZONE"; color: Theme.white; width: 72 }
        Heading3XS { key: "DETAIL.ZONES.TIME.ZONE"; color: Theme.white; width: 96 }
        Heading3XS { key: "DETAIL.ZONES.CADENCERPM"; color: Theme.white }
    }
    ZonesInfoListView {
        width: parent.width
        models: ZoneRowsModel { id: zoneRows }
    }
    onElementsChanged: zoneRows.setCadenceElements(root.elements)
    Component.onCompleted: zoneRows.setCadenceElements(root.elements)
}
