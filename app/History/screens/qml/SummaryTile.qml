import QtQuick
import VexloDezedozUI
import VexloComponents

// One tile of a finished ride's figures, the shared labelled figure: a tile with an icon is the
// metric label (the icon before the caption, its caption colour, height and spacing from the
// row), the intensity factor and the training stress score the metric field (caption alone, its
// look fixed). Its accessible name reads the caption and the value.
Loader {
    id: root

    property string value: ""
    property string iconName: ""
    property string captionKey: ""
    property real captionOpacity: 0.6
    property real spaceBetweenLineAndContent: 16
    property real heightComponent: 56
    readonly property string caption: Localization.localized(captionKey, Localization.revision)

    Accessible.role: Accessible.StaticText
    Accessible.name: Localization.localizedWith("history_tile_accessible", [caption, value],
                                                Localization.revision)

    sourceComponent: iconName.length > 0 ? withIcon : captionOnly

    Component {
        id: withIcon
        MetricValueLabel {
            value: root.value
            iconName: root.iconName
            field: root.captionKey
            fieldColor: Theme.opacity(Theme.white, root.captionOpacity)
            heightComponent: root.heightComponent
            spaceBetweenLineAndContent: root.spaceBetweenLineAndContent
        }
    }
    Component {
        id: captionOnly
        MetricValueField {
            value: root.value
            captionKey: root.captionKey
        }
    }
}
