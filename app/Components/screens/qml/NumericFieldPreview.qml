import QtQuick
import VexloDezedozUI
import VexloComponents

// The numeric field's popup open over a screen, with its information section and the zone table.
Rectangle {
    objectName: "numericFieldPreview"
    implicitWidth: 1000
    implicitHeight: 700
    color: Theme.background

    BasicFieldWithInfoPopup {
        id: popup
        min: 50
        max: 500
        fieldData: 250
        unitSymbol: "W"
        popupTexts: PopupMainInfo {
            popupTitle: "FTP"
            popupHeaderText: "Functional threshold power"
            popupSubHeader: "The highest power you can hold for about an hour. Your training zones follow it."
        }
        extraInfo: PupupSecondaryInfo {
            titleInfoSection: "Training zones"
            headerInfoSection: "Your power zones"
            subHeaderInfoSection: "Each zone is a share of your FTP."
            subContentInfo: Component {
                ZoneIntensityView {
                    width: 600
                    rangeZones: [[0, 56], [56, 76], [76, 91], [91, 106], [106, 121]]
                }
            }
        }
    }

    Component.onCompleted: Qt.callLater(popup.open) // once the view has put this page in its window
}
