import QtQuick
import VexloDezedozUI
import VexloComponents

// One entry of the main tab bar: the icon, then the title, both in the primary colour when the
// entry's tag is the selected one and white at 60 % otherwise. Icons are drawn as templates, in
// that colour, never in their own colours.
Row {
    id: root

    /// An image of the program's assets or a symbol name.
    required property string icon
    required property string titleKey
    required property int tag
    required property int currentTab

    readonly property color tint: TabItems.tint(tag, currentTab)
    // The icon is asked for once the label's images are registered.
    objectName: "tabItem_" + tag
    spacing: 8

    VexloImage {
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        name: root.icon
        foregroundColor: root.tint
        renderingMode: VexloImage.Template
    }
    // The title names the tab the label sits in; a screen reader reads it there, once.
    BodyM {
        anchors.verticalCenter: parent.verticalCenter
        key: root.titleKey
        color: root.tint
        Accessible.ignored: true
    }
}
