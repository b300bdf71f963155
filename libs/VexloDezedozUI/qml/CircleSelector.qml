import QtQuick
import VexloDezedozUI

// The round radio indicator: a 24-point disc, primary when selected and white otherwise, with a
// 2-point ring in zone1 inside its edge. It only shows its value.
Rectangle {
    property bool selected: false

    implicitWidth: 24
    implicitHeight: 24
    radius: width / 2
    color: selected ? Theme.primaryVexlo : Theme.white
    border.width: 2
    border.color: Theme.zone1
    antialiasing: true
}
