import QtQuick
import VexloDezedozUI

// A named image tinted with `color`. A name that matches no image keeps the picture shown
// before (none on first display). It may be laid out smaller than its image.
Image {
    id: root

    property string name: ""
    property color color: Theme.white
    property url shownSource: ""

    function refresh() {
        if (ImageAssets.contains(name))
            shownSource = ImageAssets.source(name, color, true)
    }

    onNameChanged: refresh()
    onColorChanged: refresh()
    Component.onCompleted: refresh()

    source: shownSource
    fillMode: Image.PreserveAspectFit
    sourceSize: Qt.size(width, height)
    smooth: true
}
