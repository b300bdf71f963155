import QtQuick
import VexloDezedozUI

// A standard button with an icon and a localised title in the small body font.
VexloButton {
    property string textKey: ""
    property string iconName: ""
    property real heightIcon: 16

    key: textKey
    icon.name: iconName
    icon.width: heightIcon
    icon.height: heightIcon
    font: Fonts.bodyS
}
