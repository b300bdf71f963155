import QtQuick
import VexloDezedozUI

GalleryPage {
    title: "Forms"

    Section {
        title: "Text field style and password field"
        VexloTextField { width: 384; key: "E-mail"; backgroundColor: Theme.white }
        PasswordTextfield { width: 384; key: "Password"; backgroundColor: Theme.white; password: "secret" }
        PasswordTextfield { width: 384; key: "Password"; backgroundColor: Theme.white; password: "secret"; showPassword: true }
    }

    Section {
        title: "Titled text fields"
        TextFieldWithTitle { title: "User name"; colorTitle: Theme.black; backgroundColor: Theme.white }
        TextFieldWithTitle { title: "User name"; value: "rider@example.com"; colorTitle: Theme.black; backgroundColor: Theme.white }
        TextFieldWithTitle { title: "Password"; value: "secret"; isPassword: true; colorTitle: Theme.black; backgroundColor: Theme.white }
        TextFieldWithTitle { title: "Password"; value: "secret"; isPassword: true; showPassword: true; colorTitle: Theme.black; backgroundColor: Theme.white }
        TextFieldWithTitleWithHiddenKeyboard { width: 384; title: "FTP"; value: "250 W"; colorTitle: Theme.secondary60 }
    }

    Section {
        title: "Popup editor"
        PopupEditField {
            width: 480
            height: 420
            title: "FTP"
            headerText: "Functional threshold power"
            subHeaderText: "The highest power you can hold for about an hour."
            textDoneButton: "Done"
            PickerDataSelector { min: 40; max: 1000; value: 250; unitSymbol: "W" }
        }
    }
}
