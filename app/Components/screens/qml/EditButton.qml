import QtQuick
import VexloDezedozUI
import VexloComponents

// Switches a screen between viewing and editing: "edit" in a white outline while viewing, the
// screen's `secondText` in black on white while editing. Each click flips `isEditing` (the
// screen's flag, written here) and then emits `actionTriggered`, which sees the new flag. The
// title is never cut: a long one may run past the button's frame.
VexloButton {
    id: root

    property bool isEditing: false
    /// Localisation key of the title while editing.
    property string secondText: ""
    readonly property font idiomFont: Fonts[ComponentStyles.editButtonFont]

    signal actionTriggered()

    objectName: "editButton"
    key: ComponentStyles.editButtonTitleKey(isEditing, secondText)
    look: ComponentStyles.editButtonIsSolid(isEditing)
          ? ButtonLooks.solid(ComponentStyles.editButtonColor(isEditing), ComponentStyles.editButtonContentColor(isEditing), idiomFont)
          : ButtonLooks.outline(ComponentStyles.editButtonColor(isEditing), ComponentStyles.editButtonContentColor(isEditing), idiomFont)
    maxWidth: ComponentStyles.editButtonWidth
    fixedHeight: ComponentStyles.editButtonHeight
    Accessible.name: text

    contentItem: Text {
        text: root.text
        font: root.font
        color: root.currentTextColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Behavior on color { ColorAnimation { easing.type: Easing.InOutQuad } }
    }

    background: Rectangle {
        radius: root.cornerRadius
        color: root.currentBackground
        border.width: 2
        border.color: root.look.borderColor
        antialiasing: true
        Behavior on color { ColorAnimation { easing.type: Easing.InOutQuad } }
    }

    onClicked: {
        root.isEditing = !root.isEditing
        root.actionTriggered()
    }
}
