import QtQuick
import VexloDezedozUI

// The head of the profile: the avatar in a 56-point circle ("logo" until a downloaded picture
// replaces it) beside the full name (two lines at most) and the user name.
Row {
    id: root

    property string fullName: ""
    property string username: ""
    property string avatarSource: ""

    objectName: "HeaderProfile"
    spacing: 16

    Rectangle {
        width: 56
        height: 56
        radius: 28
        clip: true
        color: Theme.secondary80
        Accessible.role: Accessible.Graphic
        Accessible.name: Localization.localized("profile_avatar", Localization.revision)
        VexloImage {
            anchors.fill: parent
            name: "logo"
            customImage: root.avatarSource
            renderingMode: VexloImage.Original
            contentMode: VexloImage.Fill
        }
    }
    Column {
        spacing: 8
        HeadingXS {
            width: 480
            text: root.fullName
            color: Theme.white
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        BodyS {
            text: root.username
            color: Theme.zone1
        }
    }
}
