import QtQuick
import VexloDezedozUI
import VexloCatalogue
import VexloComponents

// The catalogue's pieces that no screen places, side by side for a look: the grid layout (seven
// cell placeholders in three columns), the class section's no-result message, the level,
// language and duration labels, the filter buttons' look, the basic information rows and the
// description block.
Rectangle {
    id: root

    objectName: "cataloguePiecesPreview"
    color: Theme.secondaryVexlo
    width: 1440
    height: 900

    Row {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 32

        QGrid {
            width: 620
            height: parent.height
            elements: [1, 2, 3, 4, 5, 6, 7]
            columns: 3
            hSpacing: 8
            header: Component { HeadingS { text: "QGrid: 7 in 3 columns"; color: Theme.white } }
            content: Component { CellMediaItemSkeleton { height: width * 3 / 4 } }
        }

        Column {
            width: 340
            spacing: 24
            HeadingS { text: "Labels"; color: Theme.white }
            LevelMediaItem { level: "very HARD" }
            LanguageMediaItem { language: "es" }
            DurationMediaItem { durationText: MediaItemTexts.durationMarks(2700000) }
            DurationMediaItem { durationText: MediaItemTexts.durationMarks(61500); field: "CELL.MEDIA.TIME" }
            // The filter buttons' look: selected (35 % tint), not selected, and with the focus.
            Row {
                spacing: 32
                ListOfClassButtonFiltersStyle { iconName: "icon-filter"; selected: true; text: "selected" }
                ListOfClassButtonFiltersStyle { iconName: "icon-filter"; text: "not selected" }
                ListOfClassButtonFiltersStyle {
                    objectName: "filtersButtonFocused"
                    iconName: "icon-filter"
                    text: "focused"
                    Component.onCompleted: forceActiveFocus()
                }
            }
            BasicInformationOfMedia {
                width: 300
                levelKey: "LEVEL.HARD"
                languageName: "Spanish"
                instructorName: "Alex Rider"
                instructorKnown: true
            }
        }

        Column {
            width: parent.width - 620 - 340 - 64
            spacing: 24
            DescriptionTextOfMedia {
                width: parent.width
                descriptionText: "Forty-five minutes of climbs and sprints, with a long steady block in the middle. Keep your cadence in the green zone on the climbs and let it go on the sprints."
            }
            SectionDurationList {
                width: parent.width
                height: 460
                isEmpty: true
                filterApplied: true
                header: Component { HeadingS { text: "SectionDurationList"; color: Theme.white } }
            }
        }
    }
}
