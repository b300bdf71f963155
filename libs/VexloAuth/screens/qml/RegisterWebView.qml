import QtQuick
import VexloDezedozUI
import VexloAuth

// The register control of the desktop: opens the registration page in the web authentication
// session; its outcome comes back as a step to the login form or as an alert of the screen.
VexloButton {
    id: root

    signal register()

    objectName: "register_title_label"
    look: ButtonLooks.primary
    key: "main_register_button_text"
    Accessible.name: text
    onClicked: root.register()
}
