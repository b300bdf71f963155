import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents

// The popup that edits a whole number the caller owns (`fieldData`): the texts of `popupTexts`,
// a picker of `min` to `max` with `unitSymbol` beside it and, when `extraInfo` is given, a divider
// and its information section. The picker's selection loads from `fieldData` after the popup
// opens and is written back once, after it closes (the "Done" button or Escape); picking rows
// changes only the selection. Always drawn dark; 800 x 600 on the desktop.
C.Popup {
    id: root

    property int min: 0
    property int max: 100
    property PopupMainInfo popupTexts: PopupMainInfo {}
    property PupupSecondaryInfo extraInfo: null
    /// The caller's number: read when the popup opens, written when it has closed.
    property int fieldData: 0
    property string unitSymbol: ""
    readonly property alias edit: edit
    readonly property alias picker: picker

    objectName: "basicFieldWithInfoPopup"
    modal: true
    focus: true
    padding: 0
    closePolicy: C.Popup.CloseOnEscape
    anchors.centerIn: parent
    width: ComponentStyles.popupHasFixedSize ? ComponentStyles.popupWidth : implicitWidth
    height: ComponentStyles.popupHasFixedSize ? ComponentStyles.popupHeight : implicitHeight
    // The dark colour scheme, whatever the system's: the picker and its list take it from here.
    palette.window: Theme.secondaryVexlo
    palette.windowText: Theme.white
    palette.base: Theme.secondary80
    palette.text: Theme.white
    palette.button: Theme.secondary80
    palette.buttonText: Theme.white
    palette.light: Theme.secondary60
    palette.midlight: Theme.secondary60
    palette.mid: Theme.secondary40
    palette.dark: Theme.secondary20
    palette.highlight: Theme.primaryVexlo
    palette.highlightedText: Theme.white

    NumericFieldEdit {
        id: edit
        min: root.min
        max: root.max
    }

    // After the render pass that showed or hid the popup, as the selection's load and store are.
    onOpened: Qt.callLater(() => edit.appear(root.fieldData))
    onClosed: Qt.callLater(() => { root.fieldData = edit.disappear(root.fieldData) })

    background: Rectangle { color: Theme.secondaryVexlo }

    contentItem: PopupEditField {
        objectName: "numericFieldPopupFrame"
        title: root.popupTexts.popupTitle
        headerText: root.popupTexts.popupHeaderText
        subHeaderText: root.popupTexts.popupSubHeader
        paddingHorizontalContent: ComponentStyles.popupPaddingHorizontalContent
        onDismiss: root.close()

        Column {
            objectName: "numericFieldContent"
            width: parent.width
            leftPadding: ComponentStyles.popupContentPadding
            rightPadding: ComponentStyles.popupContentPadding
            spacing: 16

            PickerDataSelector {
                id: picker
                objectName: "numericFieldPicker"
                min: root.min
                max: root.max
                colorText: Theme.white
                unitSymbol: root.unitSymbol
                accessibleName: Localization.localized(root.popupTexts.popupTitle, Localization.revision)
                onPicked: (value) => edit.pick(value)
            }
            // The picker writes its own `value` when the rider picks; this keeps it on the selection.
            Binding {
                target: picker
                property: "value"
                value: edit.value
            }

            CustomDivider {
                objectName: "numericFieldDivider"
                visible: root.extraInfo !== null
                width: parent.width - parent.leftPadding - parent.rightPadding
            }

            BasicInformationView {
                objectName: "numericFieldInfo"
                visible: root.extraInfo !== null
                width: parent.width - parent.leftPadding - parent.rightPadding
                titleText: root.extraInfo !== null ? root.extraInfo.titleInfoSection : ""
                headerText: root.extraInfo !== null ? root.extraInfo.headerInfoSection : ""
                bodyText: root.extraInfo !== null ? root.extraInfo.subHeaderInfoSection : ""
                minLenghtSpacing: 64
                isPortrait: true

                Loader {
                    objectName: "numericFieldExtraContent"
                    width: parent.width
                    active: root.extraInfo !== null
                    sourceComponent: root.extraInfo !== null ? root.extraInfo.subContentInfo : null
                }
            }
        }
    }
}
