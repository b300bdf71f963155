import QtQuick
import VexloDezedozUI
import VexloComponents
import VexloProfile

// The gender: a read-only row (`valueKey`) outside edit mode; in edit mode the two options under
// the title "Gender", a choice emitted at once (0 male, 1 female; another value marks none).
Item {
    id: root

    property int gender: -1
    property string valueKey: ""
    property bool isEditing: false
    property real horizontalPadding: 0
    signal chosen(int gender)

    objectName: "genderSelectorView"
    implicitWidth: isEditing ? 280 : row.implicitWidth
    implicitHeight: isEditing ? section.implicitHeight : row.implicitHeight

    HorizontalFieldValue {
        id: row
        visible: !root.isEditing
        width: root.width
        field: "Gender"
        value: Localization.localized(root.valueKey, Localization.revision)
        horizontalPadding: root.horizontalPadding
    }

    CustomSection {
        id: section
        visible: root.isEditing
        width: Math.max(120, Math.min(384, root.width))
        title: "Gender"
        titleFont: Fonts.headingXS
        titleColor: Theme.zone1
        horizontalPadding: root.horizontalPadding

        ListSelectionView {
            id: options
            width: parent.width
            options: ProfileEditorRules.genderOptions
            selected: root.gender
            onPicked: (position) => root.chosen(position)
        }
    }
    // The list writes its own selection on a choice: it follows the caller's value again.
    onGenderChanged: options.selected = root.gender
}
