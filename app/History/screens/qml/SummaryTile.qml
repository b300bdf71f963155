import QtQuick
import VexloDezedozUI

// One tile of a finished ride's figures: the value above its caption beside the accent line. A
// tile with an icon shows it before the caption; the intensity factor and the training stress
// score show their caption alone. Its accessible name reads the caption and the value.
VerticalFieldValue {
    id: root

    property string iconName: ""
    property string captionKey: ""
    property real captionOpacity: 0.6
    readonly property string caption: Localization.localized(captionKey, Localization.revision)

    Accessible.role: Accessible.StaticText
    Accessible.name: Localization.localizedWith("history_tile_accessible", [caption, value],
                                                Localization.revision)

    Loader {
        sourceComponent: root.iconName.length > 0 ? withIcon : captionOnly
    }
    Component {
        id: withIcon
        Label13 {
            localizedString: root.captionKey
            imageName: root.iconName
            colorText: Qt.rgba(1, 1, 1, root.captionOpacity)
            colorIcon: Qt.rgba(1, 1, 1, root.captionOpacity)
            iconSize: 16
            space: 8
            font: Fonts.bodyM
        }
    }
    Component {
        id: captionOnly
        Text {
            text: root.caption
            font: Fonts.bodyM
            color: Qt.rgba(1, 1, 1, root.captionOpacity)
        }
    }
}
