import QtQuick
import VexloDezedozUI

// The separator line. Without `lineColor` it is white in the dark scheme and gray in the light one.
// `size` (Qt.size) fixes its frame; an infinite side is left to the container. `isHorizontal`
// gives (infinite, 2) when true and (2, infinite) when false.
Rectangle {
    id: root

    property var lineColor: undefined
    property var size: undefined
    property bool darkScheme: true

    function horizontal(isHorizontal) {
        size = isHorizontal ? Qt.size(Infinity, 2) : Qt.size(2, Infinity)
    }

    readonly property bool hasWidth: size !== undefined && isFinite(size.width)
    readonly property bool hasHeight: size !== undefined && isFinite(size.height)

    color: lineColor !== undefined ? lineColor : (darkScheme ? Theme.white : Theme.mutedText)
    implicitWidth: hasWidth ? size.width : 1
    implicitHeight: hasHeight ? size.height : 1
}
