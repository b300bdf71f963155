import QtQuick
import VexloDezedozUI

// A standard button with an icon and a localised title, both in the look's normal title colour.
VexloButtonContent {
    id: root

    property string textKey: ""
    property string iconName: ""
    property real heightIcon: 16

    Label13 {
        localizedString: root.textKey
        imageName: root.iconName
        colorText: root.look.textColor
        colorIcon: root.look.textColor
        iconSize: root.heightIcon
        positionImage: Qt.AlignLeading
        font: Fonts.bodyS
        space: 8
    }
}
