import QtQuick

// An image stretched to exactly the frame it is given: scaled without tiling and without keeping
// its aspect ratio. Framing, clipping and aspect are the caller's.
Image {
    property url base: ""

    objectName: "img"
    source: base
    fillMode: Image.Stretch
    smooth: true
}
