import QtQuick
import VexloDezedozUI
import VexloCatalogue

// A class's level as a figure over its caption: the level text with every word capitalised,
// under "DETAIL.CLASS.LEVEL".
VerticalFieldValueAndText {
    property string level: ""
    objectName: "levelMediaItem"
    value: MediaItemTexts.capitalizedWords(level)
    field: "DETAIL.CLASS.LEVEL"
    fieldColor: Theme.opacity(Theme.white, 0.4)
    lineColor: Theme.opacity(Theme.white, 0.4)
    spaceBetweenLineAndContent: 16
}
