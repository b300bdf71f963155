import QtQuick
import VexloDezedozUI

// An image by asset or symbol name (or a ready-made image URL in `customImage`), scaled to its
// frame keeping its aspect ratio. Template rendering paints the shape in `foregroundColor`.
// A custom image always fits and keeps its own colours.
Image {
    id: root

    enum ContentMode { Fit, Fill }
    enum RenderingMode { Original, Template }

    property string name: ""
    property url customImage: ""
    property color foregroundColor: Theme.white
    property int contentMode: VexloImage.Fit
    property int renderingMode: VexloImage.Template

    readonly property bool usesCustomImage: customImage.toString().length > 0

    source: usesCustomImage ? customImage
                            : ImageAssets.source(name, foregroundColor, renderingMode === VexloImage.Template)
    fillMode: !usesCustomImage && contentMode === VexloImage.Fill ? Image.PreserveAspectCrop : Image.PreserveAspectFit
    sourceSize: Qt.size(width, height)
    smooth: true
    mipmap: true
    asynchronous: false
}
