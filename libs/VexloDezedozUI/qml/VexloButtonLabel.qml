import QtQuick
import VexloDezedozUI

// A standard button with an icon and a localised title in the small body font. Pressed, only
// the background takes its highlighted colour: the title and the icon keep the look's normal
// title colour, as the label they form is drawn in it.
VexloButton {
    property string textKey: ""
    property string iconName: ""
    property real heightIcon: 16

    key: textKey
    icon.name: iconName
    icon.width: heightIcon
    icon.height: heightIcon
    font: Fonts.bodyS
    contentColor: look.textColor
}
