import QtQuick
import VexloDezedozUI
import VexloCatalogue

// The cadence zones of a class: titles, then a row per zone (colour, "Z1", time, rpm range).
// Nothing at all while the class has no stored block.
Column {
    id: root

    required property CadenceZonesModel zones
    objectName: "cadenceZones"
    visible: root.zones.count > 0
    spacing: 16

    Row {
        spacing: 0
        Heading3XS { key: "DETAIL.ZONES.TITLE.ZONE"; color: Theme.white; width: 72 }
        Heading3XS { key: "DETAIL.ZONES.TIME.ZONE"; color: Theme.white; width: 96 }
        Heading3XS { key: "DETAIL.ZONES.CADENCERPM"; color: Theme.white }
    }
    Repeater {
        model: root.zones
        delegate: Row {
            id: zoneRow
            required property string label
            required property string time
            required property string cadence
            required property string colorName
            spacing: 0
            Row {
                width: 72
                spacing: 8
                Rectangle { width: 12; height: 12; radius: 6; color: Theme.color(zoneRow.colorName); anchors.verticalCenter: parent.verticalCenter }
                BodyM { text: zoneRow.label; color: Theme.white }
            }
            BodyM { width: 96; text: zoneRow.time; color: Theme.white }
            BodyM { text: zoneRow.cadence; color: Theme.white }
        }
    }
}
