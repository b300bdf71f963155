import QtQuick
import VexloDezedozUI
import VexloComponents
import VexloProfile

// The maximum heart-rate editor: whole beats a minute from the lowest to the highest offered,
// explained, with the table of the heart-rate zones. `beats` is read as it opens; `edited`
// carries the number to keep once it has closed.
BasicFieldWithInfoPopup {
    id: root

    property int beats: 0
    signal edited(int beats)

    objectName: "fcMaxView"
    min: ProfileEditorRules.fcMaxMin
    max: ProfileEditorRules.fcMaxMax
    unitSymbol: ProfileEditorRules.beatsPerMinuteSymbol
    popupTexts: PopupMainInfo {
        popupTitle: "profile_FCMAX"
        popupHeaderText: "fcmax_title_popup"
        popupSubHeader: "fcmax_description_popup"
    }
    extraInfo: PupupSecondaryInfo {
        titleInfoSection: "fcmax_title_information_popup"
        headerInfoSection: "fcmax_description_information_popup"
        subHeaderInfoSection: ""
        subContentInfo: Component {
            ZoneIntensityView { rangeZones: ProfileEditorRules.pulseZoneRanges }
        }
    }

    onAboutToShow: fieldData = beats
    onFieldDataChanged: if (!opened) edited(fieldData)
}
