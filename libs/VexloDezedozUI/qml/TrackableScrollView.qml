import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI

// A scroll view that keeps `contentOffset` up to date with how far its content has been scrolled:
// vertically when `axes` is Qt.Vertical only, horizontally otherwise. Pulled past its start the
// offset goes negative. Unchanged offsets are not written again.
Flickable {
    id: root

    property int axes: Qt.Vertical
    property bool showIndicators: true
    property real contentOffset: 0
    default property alias content: column.data

    readonly property bool verticalOnly: axes === Qt.Vertical
    readonly property real measuredOffset: verticalOnly ? Geometry.scrollOffset(contentY, originY)
                                                        : Geometry.scrollOffset(contentX, originX)

    onMeasuredOffsetChanged: if (contentOffset !== measuredOffset) contentOffset = measuredOffset

    flickableDirection: axes === Qt.Vertical ? Flickable.VerticalFlick
                       : axes === Qt.Horizontal ? Flickable.HorizontalFlick : Flickable.HorizontalAndVerticalFlick
    contentWidth: verticalOnly ? width : column.implicitWidth
    contentHeight: column.implicitHeight
    clip: true

    C.ScrollBar.vertical: C.ScrollBar { visible: root.showIndicators && (root.axes & Qt.Vertical) }
    C.ScrollBar.horizontal: C.ScrollBar { visible: root.showIndicators && (root.axes & Qt.Horizontal) }

    Column {
        id: column
        width: root.verticalOnly ? root.width : implicitWidth
    }
}
