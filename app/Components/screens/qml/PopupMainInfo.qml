import QtQml

// The texts of the numeric field's popup (localisation keys).
QtObject {
    property string popupTitle: ""
    property string popupHeaderText: ""
    property string popupSubHeader: ""
}
