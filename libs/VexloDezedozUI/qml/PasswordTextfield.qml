import QtQuick
import VexloDezedozUI

// A password input, masked unless `showPassword`; switching keeps the typed text.
VexloTextField {
    property bool showPassword: false
    property alias password: passwordField.text

    id: passwordField
    echoMode: showPassword ? TextInput.Normal : TextInput.Password
}
