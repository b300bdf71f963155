import QtQuick
import VexloDezedozUI

// An icon and a text in one row. With `localizedString` set the text is that key's translation,
// otherwise `text` shows verbatim. `positionImage` Qt.AlignLeading puts the icon first; any other
// value puts it last. The icon is `iconSize` points square.
Row {
    id: root

    property string text: ""
    property string localizedString: ""
    property string imageName: ""
    property color colorText: Theme.white
    property color colorIcon: Theme.white
    property real iconSize: 24
    property real space: 8
    property int positionImage: Qt.AlignLeading
    property font font: Fonts.bodyM

    readonly property bool iconFirst: positionImage === Qt.AlignLeading
    readonly property string shownText: localizedString.length > 0
                                        ? Localization.localized(localizedString, Localization.revision) : text

    spacing: space
    layoutDirection: iconFirst ? Qt.LeftToRight : Qt.RightToLeft

    VexloImage {
        id: icon
        anchors.verticalCenter: parent.verticalCenter
        width: root.iconSize
        height: root.iconSize
        name: root.imageName
        foregroundColor: root.colorIcon
        fillMode: Image.Stretch
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.shownText
        font: root.font
        color: root.colorText
        maximumLineCount: 2
    }
}
