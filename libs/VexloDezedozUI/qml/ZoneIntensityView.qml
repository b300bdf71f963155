import QtQuick
import VexloDezedozUI

// The rider's five intensity zones from their half-open ranges ([[lower, upper], ...]), each with
// its fixed description and its range in percent; it takes the whole width offered.
ZonesInfoListView {
    id: root

    property var rangeZones: []

    models: ZoneRowsModel { id: rows }
    onRangeZonesChanged: rows.setIntensityRanges(rangeZones)
    Component.onCompleted: rows.setIntensityRanges(rangeZones)
}
