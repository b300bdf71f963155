import QtQuick
import VexloDezedozUI

// A VerticalFieldValue whose caption is an icon label in `fieldColor`.
VerticalFieldValue {
    id: root

    property color fieldColor: Theme.white
    property font fieldFont: Fonts.bodyM
    property string field: ""
    property string iconName: ""
    property real heightIcon: 16

    Label13 {
        localizedString: root.field
        imageName: root.iconName
        colorText: root.fieldColor
        colorIcon: root.fieldColor
        iconSize: root.heightIcon
        positionImage: Qt.AlignLeading
        font: root.fieldFont
        space: 8
    }
}
