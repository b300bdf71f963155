import QtQuick
import VexloDezedozUI

// A number of points as a signed gain: the string-table text of "+%lld" filled with `points` ("+"
// and the number's decimal digits, no grouping, where no table translates it), in the caller's
// font and colour; no padding, frame, icon or background.
Text {
    id: root

    required property real points
    required color
    required font

    objectName: "pointsView"
    text: Localization.localizedWith("+%lld", [root.points], Localization.revision)
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
