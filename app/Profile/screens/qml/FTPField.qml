import QtQuick
import VexloDezedozUI
import VexloComponents
import VexloProfile

// The FTP editor: whole watts from the lowest to the highest offered, the FTP explained and the
// table of the power zones under it. `watts` is read as it opens; `edited` carries the number
// to keep once it has closed (the pick, or `watts` unchanged).
BasicFieldWithInfoPopup {
    id: root

    property int watts: 0
    signal edited(int watts)
    signal appeared()

    objectName: "ftpField"
    min: ProfileEditorRules.ftpMin
    max: ProfileEditorRules.ftpMax
    unitSymbol: ProfileEditorRules.wattsSymbol
    popupTexts: PopupMainInfo {
        popupTitle: "profile_FTP"
        popupHeaderText: "ftp_title_popup"
        popupSubHeader: "ftp_description_popup"
    }
    extraInfo: PupupSecondaryInfo {
        titleInfoSection: "ftp_title_information_popup"
        headerInfoSection: "ftp_description_information_popup"
        subHeaderInfoSection: ""
        subContentInfo: Component {
            ZoneIntensityView { rangeZones: ProfileEditorRules.powerZoneRanges }
        }
    }

    onAboutToShow: {
        fieldData = watts
        appeared()
    }
    onFieldDataChanged: if (!opened) edited(fieldData)
}
