import QtQuick
import VexloProfile

// The profile's header alone, over the settings column: the rider's avatar and names.
HeaderProfile {
    required property ProfileHeaderModel model

    fullName: model.fullName
    username: model.username
    avatarSource: model.avatarSource
    Component.onCompleted: model.appear()
}
