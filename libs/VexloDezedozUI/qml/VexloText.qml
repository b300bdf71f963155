import QtQuick
import VexloDezedozUI

// A text in one of the kit's text styles. With `key` set the text is the key's translation (the
// key itself when the table has none); otherwise `text` shows verbatim.
Text {
    property int textStyle: Fonts.BodyM
    property string key: ""
    property var arguments: []

    font: Fonts.textStyle(textStyle)
    text: key.length > 0 ? Localization.localizedWith(key, arguments, Localization.revision) : ""
}
