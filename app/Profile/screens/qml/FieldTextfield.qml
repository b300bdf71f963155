import QtQuick
import VexloDezedozUI

// A profile value as a titled field the rider cannot type into: `value` (its text and unit, made
// by the screen) under the localised `title`; a press runs `tapped` once, to open its editor.
TextFieldWithTitleWithHiddenKeyboard {
    id: root

    signal tapped()

    colorTitle: Theme.opacity(Theme.secondaryVexlo, 0.5)
    backgroundColor: Theme.white
    colorFont: Theme.secondaryVexlo
    implicitWidth: 384
    Accessible.name: Localization.localized(root.title, Localization.revision)
    Accessible.description: root.value
    Accessible.onPressAction: root.tapped()
    onActionTriggered: root.tapped()
}
