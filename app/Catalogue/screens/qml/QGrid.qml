import QtQuick
import VexloDezedozUI
import VexloCatalogue

// Elements in a fixed number of columns, row by row, under a header: 16 between the header and
// the rows and between rows, `hSpacing` between cells; a partial last row ends with an empty
// filler that takes its share of the width. Nothing at all (not even the header) without
// elements. `isScrollable` puts it in a vertical scroll view without indicators.
Item {
    id: root

    /// The elements; `content` is made once for each, its holder (`parent`) carrying `element`
    /// and `position`.
    property var elements: []
    property int columns: 1
    /// Undefined: `columns` is laid out.
    property var columnsInLandscape: undefined
    property real hSpacing: 8
    property bool isScrollable: false
    property Component content: null
    property Component header: null

    readonly property int count: root.elements ? root.elements.length : 0
    readonly property int columnCount: MediaItemTexts.columnCount(root.columns, root.columnsInLandscape !== undefined,
                                                                  root.columnsInLandscape !== undefined ? root.columnsInLandscape : 0)

    objectName: "qGrid"
    implicitHeight: root.count > 0 ? stack.implicitHeight : 0
    clip: root.isScrollable

    Flickable {
        anchors.fill: parent
        visible: root.count > 0
        interactive: root.isScrollable
        contentHeight: stack.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: stack
            width: root.width
            spacing: 16
            Loader { width: parent.width; sourceComponent: root.header }
            Repeater {
                model: MediaItemTexts.gridRowCount(root.count, root.columnCount)
                delegate: Row {
                    id: gridRow
                    required property int index
                    readonly property var positions: MediaItemTexts.gridRow(root.count, root.columnCount, gridRow.index)
                    readonly property bool partial: MediaItemTexts.isPartialRow(root.count, root.columnCount, gridRow.index)
                    // Full rows share the width among their cells, the partial row among its
                    // cells and the filler.
                    readonly property int shares: gridRow.positions.length + (gridRow.partial ? 1 : 0)
                    readonly property real cellWidth: (stack.width - root.hSpacing * (gridRow.shares - 1)) / gridRow.shares
                    spacing: root.hSpacing
                    Repeater {
                        model: gridRow.positions
                        delegate: Loader {
                            required property int modelData
                            readonly property int position: modelData
                            readonly property var element: root.elements[modelData]
                            width: gridRow.cellWidth
                            sourceComponent: root.content
                        }
                    }
                    Item { objectName: "gridFiller"; visible: gridRow.partial; width: gridRow.cellWidth; height: 1 }
                }
            }
        }
    }
}
