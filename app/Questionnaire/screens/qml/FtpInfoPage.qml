import QtQuick
import QtQuick.Layouts
import VexloDezedozUI

// The first page: FTP explained, and the button to the questions.
ColumnLayout {
    id: root

    signal next()

    objectName: "ftpInfoPage"
    spacing: 32

    HeadingS {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        key: "ftp_title_label_text"
        color: Theme.white
    }
    BodyM {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        key: "ftp_info_label_text"
        color: Theme.white
    }
    VexloButton {
        objectName: "ftpInfoButton"
        key: "ftp_info_button_title"
        look: ButtonLooks.primary
        onClicked: root.next()
    }
}
