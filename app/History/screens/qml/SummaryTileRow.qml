import QtQuick
import QtQuick.Layouts
import VexloHistory

// A row of a finished ride's tiles with no space between them, each 64 to 240 points wide and
// never narrower than its own texts.
RowLayout {
    id: root

    required property SummaryTileList tiles

    spacing: 0

    Repeater {
        model: root.tiles
        // The tile's own properties share the roles' names, so the roles are read from `model`.
        SummaryTile {
            // Never narrower than its caption and figure, so neighbours do not overlap.
            Layout.minimumWidth: Math.min(240, Math.max(64, implicitWidth + 16))
            Layout.preferredWidth: 240
            Layout.maximumWidth: 240
            Layout.fillWidth: true
            value: model.value
            iconName: model.iconName
            captionKey: model.captionKey
            captionOpacity: model.captionOpacity
            spaceBetweenLineAndContent: model.spacing
            heightComponent: model.heightComponent
        }
    }
}
