import QtQuick
import VexloDezedozUI

// A text in one of the kit's text styles. With `key` set the text is the key's translation (the
// key itself when the table has none), its placeholders filled from `arguments`; otherwise `text`
// shows verbatim.
Text {
    id: vexloText

    property int textStyle: Fonts.BodyM
    property string key: ""
    property var arguments: []

    font: Fonts.textStyle(textStyle)
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    // Qualified: a bare `arguments` in a binding is the binding function's own (empty) arguments.
    text: key.length > 0 ? Localization.localizedWith(key, vexloText.arguments, Localization.revision) : ""
}
