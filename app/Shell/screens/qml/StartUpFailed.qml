import QtQuick
import VexloDezedozUI

// A start-up that failed while the rider stays signed in: its title, why (`messageKey`) and the
// retry, which emits `retry`.
Column {
    id: root

    property string messageKey: "start_up_failed_message"
    signal retry()

    objectName: "startUpFailed"
    width: 520
    spacing: 24

    VexloText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        textStyle: Fonts.HeadingS
        color: Theme.white
        text: Localization.localized("start_up_failed_title", Localization.revision)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    VexloText {
        objectName: "startUpFailedMessage"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        textStyle: Fonts.BodyL
        color: Theme.white
        text: Localization.localized(root.messageKey, Localization.revision)
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    VexloButton {
        objectName: "startUpRetry"
        anchors.horizontalCenter: parent.horizontalCenter
        key: "start_up_retry"
        onClicked: root.retry()
    }
}
