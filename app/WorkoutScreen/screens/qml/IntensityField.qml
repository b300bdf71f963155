import QtQuick
import VexloDezedozUI
import VexloWorkoutScreen

// The large live-metric tile: the value (or the goal without a device) under the field's icon or
// the pedalling dots, a divider on the outer side, the caption written up the outer edge, and the
// gauge at the inner side while a device feeds the field. `trailing` mirrors it.
Item {
    id: root

    required property DataFieldTileModel tile
    property bool trailing: false
    property string accessibleKey: ""

    readonly property color valueColor: Theme.tint(tile.tint, Theme.white)

    implicitHeight: tile.tileHeight
    height: tile.tileHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: Localization.localizedWith(accessibleKey, [tile.valueText], Localization.revision)

    MeasurerView {
        tile: root.tile
        visible: root.tile.connected
        anchors.bottom: parent.bottom
        anchors.right: root.trailing ? undefined : parent.right
        anchors.left: root.trailing ? parent.left : undefined
    }

    Row {
        id: row
        anchors.bottom: parent.bottom
        anchors.left: root.trailing ? undefined : parent.left
        anchors.right: root.trailing ? parent.right : undefined
        height: root.tile.tileHeight
        spacing: 4
        layoutDirection: root.trailing ? Qt.RightToLeft : Qt.LeftToRight

        Item {
            visible: root.tile.hasCaption
            width: 16
            height: parent.height
            Text {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -16
                rotation: -90
                text: root.tile.caption
                font: Fonts.bodyM
                color: Theme.opacity(Theme.white, 0.6)
                wrapMode: Text.NoWrap
            }
        }
        VerticalFieldValue {
            value: root.tile.valueText
            valueColor: root.valueColor
            valueFont: Fonts.gothic(root.tile.valueFontSize)
            alignment: root.trailing ? Qt.AlignRight : Qt.AlignLeft
            heightComponent: root.tile.tileHeight
            lineColor: Theme.opacity(Theme.white, 0.25)
            spaceBetweenLineAndContent: 16

            Loader {
                sourceComponent: root.tile.isCadence ? dots : icon
            }
        }
    }

    Component {
        id: icon
        VexloImage {
            name: root.tile.iconName
            foregroundColor: Theme.opacity(Theme.white, root.tile.iconOpacity)
            height: root.tile.iconHeight
            width: root.tile.iconHeight
        }
    }
    Component {
        id: dots
        CadenceAnimationView {
            tile: root.tile
        }
    }
}
