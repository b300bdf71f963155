import QtQuick
import QtQuick.Layouts
import VexloWorkoutScreen

// A row of a finished ride's tiles with no space between them, each 64 to 240 points wide.
RowLayout {
    id: root

    required property SummaryTileList tiles

    spacing: 0

    Repeater {
        model: root.tiles
        // The tile's own properties share the roles' names, so the roles are read from `model`.
        SummaryTile {
            Layout.minimumWidth: 64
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
