import QtQuick
import VexloComponents

// Lets the rider drag the content along one axis (`direction`): it follows the pointer once the
// pointer has moved 10 points; on release, more than 250 points downwards throws it 1024 points
// away and emits `actionTriggered` 0.3 s later, anything shorter puts it back. The content's own
// buttons and gestures keep working.
Item {
    id: root

    property alias direction: rule.direction
    readonly property alias rule: rule
    default property alias content: holder.data

    signal actionTriggered()

    objectName: "draggableModifier"
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Draggable {
        id: rule
        onActionTriggered: root.actionTriggered()
    }

    Item {
        id: holder
        objectName: "draggableContent"
        x: rule.offsetX
        y: rule.offsetY
        width: root.width
        height: root.height
    }

    // Measured on the item that stays put, so moving the content does not move the measure.
    DragHandler {
        id: handler
        property point translation: Qt.point(0, 0)
        target: null
        dragThreshold: rule.minimumDistance
        onCentroidChanged: {
            if (active) {
                translation = Qt.point(centroid.scenePosition.x - centroid.scenePressPosition.x,
                                       centroid.scenePosition.y - centroid.scenePressPosition.y)
                rule.change(translation.x, translation.y)
            }
        }
        onActiveChanged: {
            if (active) {
                rule.press()
                translation = Qt.point(centroid.scenePosition.x - centroid.scenePressPosition.x,
                                       centroid.scenePosition.y - centroid.scenePressPosition.y)
                rule.change(translation.x, translation.y)
            } else {
                rule.release(translation.x, translation.y)
            }
        }
    }
}
