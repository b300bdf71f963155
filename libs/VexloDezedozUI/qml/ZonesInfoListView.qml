import QtQuick
import VexloDezedozUI

// The rows of a zone list (a ZoneRowsModel or any model with its roles), 16 points apart.
Column {
    id: root

    property var models: null

    spacing: 16

    Repeater {
        model: root.models
        delegate: ZonesInfoView {
            required property var model
            width: root.width
            zoneColor: model.zoneColor
            textKey: model.textKey
            textArguments: model.textArguments
            descriptionKey: model.descriptionKey
            descriptionArguments: model.descriptionArguments
            accessoryKey: model.accessoryKey
            accessoryArguments: model.accessoryArguments
        }
    }
}
