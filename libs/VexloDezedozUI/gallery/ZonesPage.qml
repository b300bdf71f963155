import QtQuick
import VexloDezedozUI

GalleryPage {
    title: "Training zones"

    Section {
        title: "Cadence zones of a class"
        ZonesInfoListView {
            width: 600
            models: ZoneRowsModel {
                Component.onCompleted: setCadenceElements([
                    { zone: 0, time: 330, minValue: 70, maxValue: 80 },
                    { zone: 2, time: 3725, minValue: 80, maxValue: 90 },
                    { zone: 4, time: 95, minValue: 95, maxValue: 110 }])
            }
        }
    }

    Section {
        title: "Intensity zones of the rider"
        ZoneIntensityView {
            width: 600
            rangeZones: [[0, 56], [56, 76], [76, 91], [91, 106], [106, 121]]
        }
    }
}
