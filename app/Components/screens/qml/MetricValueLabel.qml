import QtQuick
import VexloDezedozUI

// The labelled figure of the activity, history, dashboard and catalogue screens: a white figure
// (`value`, shown unchanged) under its icon and caption (`field`, a string-table key), beside a
// 2-point line in the primary colour on the leading side. Only the arguments are fixed here: the
// caption white at 60 %, 56 high, 16 between the line and the content unless given.
VerticalFieldValueLabel13 {
    valueColor: Theme.white
    fieldColor: Theme.captionText
    alignment: Qt.AlignLeft
    heightComponent: 56
    lineColor: Theme.primaryVexlo
    spaceBetweenLineAndContent: 16
}
