import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloSettings

// The update-required screen: over the theme's field, a column at most 420 wide with the title,
// the explanation and the button that opens the program's store page. The screen stays.
Rectangle {
    id: root

    required property AppVersionModel model

    objectName: "appVersionView"
    color: Theme.secondaryVexlo

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 32)
        spacing: 32

        HeadingM {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            key: "update_app_title_text"
            color: Theme.white
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        BodyM {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            key: "update_app_subtitle_text"
            color: Theme.white
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        VexloButton {
            objectName: "updateButton"
            Layout.fillWidth: true
            Layout.maximumHeight: 56
            key: "update_app_update_button_text"
            look: ButtonLooks.primary
            onClicked: root.model.openStore()
        }
    }
}
