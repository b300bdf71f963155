import QtQuick
import VexloDezedozUI

// The navigation bar of modal sheets: the leading content over the full width, then the title in
// heading S, white, with the optional trailing content over its right end.
Column {
    id: root

    property string title: ""
    property Component leading: null
    property Component trailing: null

    topPadding: 16
    spacing: 0

    Item {
        width: root.width
        height: leadingLoader.height + 16
        Loader {
            id: leadingLoader
            y: 16
            sourceComponent: root.leading
        }
    }

    Item {
        width: root.width
        height: titleText.implicitHeight + 16
        Text {
            id: titleText
            y: 16
            width: parent.width
            text: Localization.localized(root.title, Localization.revision)
            font: Fonts.headingS
            color: Theme.white
        }
        Loader {
            anchors.right: parent.right
            anchors.verticalCenter: titleText.verticalCenter
            sourceComponent: root.trailing
        }
    }
}
