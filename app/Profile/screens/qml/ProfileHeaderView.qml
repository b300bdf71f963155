import QtQuick
import VexloProfile

// The profile's header alone, over the settings column: the rider's avatar and names.
HeaderProfile {
    required property ProfileScreenModel model

    fullName: model.fullName
    username: model.storedUsername
    avatarSource: model.avatarSource
    Component.onCompleted: model.showHeader()
}
