import QtQuick
import VexloDezedozUI

// An icon label dressed as a resting button of `look`, filling the width it is given.
VexloBtn {
    id: root

    property string textKey: ""
    property string iconName: ""

    pressed: false
    fixedHeight: 56

    Label13 {
        localizedString: root.textKey
        imageName: root.iconName
        colorText: root.look.textColor
        colorIcon: root.look.textColor
        iconSize: 24
        positionImage: Qt.AlignLeading
        font: Fonts.bodyS
        space: 8
    }
}
