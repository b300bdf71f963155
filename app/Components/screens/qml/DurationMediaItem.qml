import QtQuick
import VexloDezedozUI
import VexloComponents

// A class's length, display-ready ("mm'ss''"), with the "icon-alarm" clock over its caption
// ("DETAIL.CLASS.DURATION" unless given), 56 high, 8 from its line, the caption white at 60 %.
// `lineColor` and `style` are kept but do not change the drawing.
VerticalFieldValueLabel13 {
    enum Style { App, ShareCard }

    property string durationText: ""
    property color lineColor: Theme.white
    property int style: DurationMediaItem.App

    objectName: "durationMediaItem"
    value: durationText
    valueFont: Fonts.bodyM
    field: "DETAIL.CLASS.DURATION"
    fieldFont: Fonts.headingXS
    fieldColor: Theme.opacity(Theme.white, 0.6)
    iconName: "icon-alarm"
    heightComponent: 56
    spaceBetweenLineAndContent: 8
}
