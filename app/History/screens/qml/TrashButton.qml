import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI

// The delete button: the trash symbol alone (`isIcon`, 32 high: the history's edit mode) or the
// symbol before "Delete activity" (52 high: the activity detail), both in zone 5 inside the red
// outline, 384 wide unless the owner frames it. A click runs the owner's action at once; the button
// asks nothing itself. The icon look keeps the title as its accessible name.
VexloButton {
    id: root

    property bool isIcon: false
    // The symbol takes the size of its text: the icon look's own small font, else the style's.
    // Both sides read this, never each other: a side of `icon` read in `icon`'s own binding loops.
    readonly property real iconSize: isIcon ? Fonts.bodyXS.pixelSize : font.pixelSize

    objectName: "trashButton"
    look: ButtonLooks.outlineRed
    contentColor: Theme.zone5
    key: "activity_alert_delete_title"
    fixedHeight: isIcon ? 32 : 52
    leftPadding: isIcon ? 0 : 8
    rightPadding: isIcon ? 0 : 8
    display: isIcon ? C.AbstractButton.IconOnly : C.AbstractButton.TextBesideIcon
    icon.name: "trash"
    icon.width: iconSize
    icon.height: iconSize
}
