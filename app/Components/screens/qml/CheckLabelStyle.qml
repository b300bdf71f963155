import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents

// A row of a list of options that marks the chosen one: a checkmark (its place kept when not
// chosen), the localised `title`, a spacer and the small icon `iconName`, all in the primary
// colour when `isChecked` and white otherwise.
RowLayout {
    id: root

    property bool isChecked: false
    property string title: ""
    property string iconName: ""
    readonly property color foreground: ComponentStyles.checkLabelColor(isChecked)

    objectName: "checkLabel"
    spacing: ComponentStyles.checkLabelSpacing

    VexloImage {
        objectName: "checkmark"
        visible: ComponentStyles.showsCheckmark
        opacity: ComponentStyles.checkmarkOpacity(root.isChecked)
        Layout.preferredWidth: 16
        Layout.preferredHeight: Layout.preferredWidth
        name: "checkmark"
        foregroundColor: root.foreground
    }
    Text {
        objectName: "checkLabelTitle"
        text: Localization.localized(root.title, Localization.revision)
        font: Fonts.bodyM
        color: root.foreground
    }
    Item { Layout.fillWidth: true }
    VexloImage {
        Layout.preferredWidth: ComponentStyles.checkLabelIconPointSize
        Layout.preferredHeight: ComponentStyles.checkLabelIconPointSize
        name: root.iconName
        foregroundColor: root.foreground
    }
}
