import QtQuick
import VexloDezedozUI
import VexloCatalogue

// A titled row of chips (durations, levels or languages): the title in body M, then the chips on
// one line, 16 apart, each in its `FilterWrapper`; a row wider than the sheet scrolls sideways.
Column {
    id: root

    required property FilterOptionsModel options
    objectName: "filterSection"
    spacing: 16

    BodyM { key: root.options.titleKey; color: Theme.white }
    Flickable {
        width: root.width
        height: 40
        contentWidth: chips.implicitWidth
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: chips
            spacing: 16
            Repeater {
                model: root.options
                delegate: FilterWrapper { options: root.options }
            }
        }
    }
}
