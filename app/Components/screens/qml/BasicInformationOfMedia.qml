import QtQuick
import VexloDezedozUI
import VexloComponents

// A class's basic facts one under the other, each 40 high in a zone-1 outline, full width:
// the level beside "icon-difficulty", the language beside "icon-user", then the instructor chip
// with the screen's avatar view.
Column {
    id: root

    property string levelKey: ""
    property string languageName: ""
    property string instructorName: ""
    property bool instructorKnown: false
    property Component instructorAvatar: null

    objectName: "basicInformation"
    spacing: 16

    LabelWithStyle {
        objectName: "levelRow"
        width: root.width
        fixedHeight: 40
        alignment: Qt.AlignLeft
        look: ButtonLooks.outline(Theme.zone1, Theme.zone1, Fonts.bodyS)
        textKey: root.levelKey
        iconName: "icon-difficulty"
    }
    LabelWithStyle {
        objectName: "languageRow"
        width: root.width
        fixedHeight: 40
        alignment: Qt.AlignLeft
        look: ButtonLooks.outline(Theme.zone1, Theme.zone1, Fonts.bodyS)
        textKey: root.languageName
        iconName: "icon-user"
    }
    VexloBtn {
        objectName: "instructorRow"
        width: root.width
        fixedHeight: 40
        alignment: Qt.AlignLeft
        look: ButtonLooks.outline(Theme.zone1, Theme.zone1, Fonts.bodyM)
        InstructorChip {
            name: root.instructorName
            known: root.instructorKnown
            avatar: root.instructorAvatar
            textColor: Theme.zone1
        }
    }
}
