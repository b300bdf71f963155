import QtQuick
import VexloDezedozUI

// The activity detail's upload button: white with the upload-to-cloud symbol and the upload
// title in the secondary colour. While the activity `loading` (its class is downloaded), the
// progress row stands in the label: the indicator and the loading title in the body's size,
// 16 apart. While it uploads, the owner disables the button: it keeps its ordinary label, and
// nothing but ignoring presses marks it.
VexloButton {
    id: root

    property bool loading: false

    look: ButtonLooks.solid(Theme.white, Theme.secondaryVexlo, Fonts.bodyL)
    busy: root.loading
    key: root.loading ? "activity_detail_loading" : "activity_upload_button"
    font: root.loading ? Fonts.bodyM : look.textFont
    spacing: root.loading ? 16 : 8
    icon.name: "icloud.and.arrow.up"
    icon.width: 24
    icon.height: 24
    // Named the upload while loading too: the button stays the same one for an assistive client.
    Accessible.name: Localization.localized("activity_upload_button", Localization.revision)
}
