import QtQuick
import VexloDezedozUI
import VexloCatalogue

// The filters on their own, as a destination shows them: the filters' sections over the
// catalogue's background.
Rectangle {
    id: root

    required property FiltersScreenModel model
    objectName: "filters"
    color: Theme.secondaryVexlo

    Component.onCompleted: root.model.appear()

    FiltersPanel {
        anchors.fill: parent
        durations: root.model.durations
        levels: root.model.levels
        languages: root.model.languages
        instructors: root.model.instructors
        pictures: root.model.pictures
    }
}
