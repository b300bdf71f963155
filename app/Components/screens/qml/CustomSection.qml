import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents

// The titled section: the title (at most three lines, then an ellipsis; inset by
// `horizontalPadding` on both sides) above the caller's content, which gets no margin, then a
// flexible spacer, so the section keeps both at the top of the height it is given.
ColumnLayout {
    id: root

    /// Localisation key of the title.
    property string title: ""
    property font titleFont: Fonts.headingS
    property color titleColor: Theme.white
    property real horizontalPadding: 0
    default property alias content: contentHolder.data

    objectName: "customSection"
    spacing: ComponentStyles.sectionSpacing

    Text {
        id: titleText
        objectName: "sectionTitle"
        Layout.fillWidth: true
        Layout.leftMargin: root.horizontalPadding
        Layout.rightMargin: root.horizontalPadding
        text: Localization.localized(root.title, Localization.revision)
        font: root.titleFont
        color: root.titleColor
        wrapMode: Text.Wrap
        maximumLineCount: ComponentStyles.sectionTitleMaximumLines
        elide: Text.ElideRight
        // Read out like the kit's texts.
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Item {
        id: contentHolder
        objectName: "sectionContent"
        Layout.fillWidth: true
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }

    Item {
        objectName: "sectionSpacer"
        Layout.fillHeight: true
        Layout.minimumHeight: ComponentStyles.sectionSpacerMinimumLength
        implicitHeight: ComponentStyles.sectionSpacerMinimumLength
    }
}
