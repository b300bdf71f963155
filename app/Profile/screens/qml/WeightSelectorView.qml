import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents
import VexloProfile

// The weight selector's popup: the unit picker (kilograms or pounds) and a picker of whole
// weights in that unit over the selector's working copy; "Done" or Escape closes it and the
// screen writes the copy back (`finished`). Always dark.
C.Popup {
    id: root

    property WeightSelectorModel selector: null
    signal finished()

    objectName: "weightSelectorView"
    modal: true
    focus: true
    padding: 0
    closePolicy: C.Popup.CloseOnEscape
    anchors.centerIn: parent
    width: ComponentStyles.popupHasFixedSize ? ComponentStyles.popupWidth : implicitWidth
    height: ComponentStyles.popupHasFixedSize ? ComponentStyles.popupHeight : implicitHeight
    palette.window: Theme.secondaryVexlo
    palette.windowText: Theme.white
    palette.base: Theme.secondary80
    palette.text: Theme.white
    palette.button: Theme.secondary80
    palette.buttonText: Theme.white
    palette.highlight: Theme.primaryVexlo
    palette.highlightedText: Theme.white
    background: Rectangle { color: Theme.secondaryVexlo }
    onClosed: root.finished()

    contentItem: PopupEditField {
        title: "Weight"
        headerText: "profile_weight_title_label_text"
        subHeaderText: "profile_weight_description_popup_text"
        paddingHorizontalContent: ComponentStyles.popupPaddingHorizontalContent
        onDismiss: root.close()

        // The two pickers one above the other, centred, 32 apart, 32 in from either side.
        Column {
            width: parent.width
            leftPadding: 32
            rightPadding: 32
            spacing: 32

            WeightUnitPicker {
                anchors.horizontalCenter: parent.horizontalCenter
                selector: root.selector
            }

            PickerDataSelector {
                id: weightPicker
                objectName: "weightPicker"
                anchors.horizontalCenter: parent.horizontalCenter
                min: root.selector ? root.selector.rangeLower : 0
                max: root.selector ? root.selector.rangeUpper : 0
                colorText: Theme.white
                unitSymbol: ""
                // A pop-up list 200 by 40, each row the number with a space on either side.
                rowKey: " %lld "
                pickerWidth: 200
                pickerHeight: 40
                leftPadding: 0
                rightPadding: 0
                accessibleName: Localization.localized("Weight", Localization.revision)
                onPicked: (value) => { if (root.selector) root.selector.selectionWeight = value }
            }
            // The picker writes its own `value` when the rider picks; this keeps it on the selection.
            Binding {
                target: weightPicker
                property: "value"
                value: root.selector ? root.selector.selectionWeight : 0
            }
        }
    }
}
