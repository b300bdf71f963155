import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents

// A toggle drawn as an outline box in the primary colour (70 % while selected). Each click flips
// `isSelected`, the caller's flag. Shows the localised `key` and, when given, the icon `iconName`.
C.AbstractButton {
    id: root

    property bool isSelected: false
    property string key: ""
    property string iconName: ""
    readonly property color outlineColor: ComponentStyles.primaryButtonOutlineColor(isSelected)

    objectName: "primaryButtonOutline"
    text: Localization.localized(key, Localization.revision)
    focusPolicy: Qt.StrongFocus
    padding: 0
    Accessible.name: text
    Accessible.onPressAction: root.clicked()
    Accessible.checkable: true
    Accessible.checked: isSelected

    contentItem: OutlineStyle {
        foregroundColor: root.outlineColor
        strokeColor: root.outlineColor
        Row {
            spacing: 8
            VexloImage {
                visible: root.iconName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                name: root.iconName
                foregroundColor: root.outlineColor
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                font: Fonts.bodyM
                color: root.outlineColor
            }
        }
        Behavior on foregroundColor { ColorAnimation {} }
    }

    onClicked: root.isSelected = !root.isSelected
}
