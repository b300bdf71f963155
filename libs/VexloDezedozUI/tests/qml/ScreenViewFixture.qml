import QtQuick

// A screen's view for the loader's test: its required model and one more property.
Item {
    required property QtObject model
    property string extra: ""
    objectName: "screenView"
}
