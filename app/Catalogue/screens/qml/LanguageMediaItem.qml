import QtQuick
import VexloDezedozUI
import VexloCatalogue

// A class's language as a figure over its caption: the code upper-cased (looked up as a key),
// under "DETAIL.CLASS.LANGUAGE".
VerticalFieldValueAndText {
    property string language: ""
    objectName: "languageMediaItem"
    value: MediaItemTexts.languageKey(language)
    field: "DETAIL.CLASS.LANGUAGE"
    fieldColor: Theme.opacity(Theme.white, 0.4)
    lineColor: Theme.opacity(Theme.white, 0.4)
    spaceBetweenLineAndContent: 16
}
