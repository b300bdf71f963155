import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents
import VexloCatalogue

// The active filters in one sideways-scrolling row, 16 apart: the clear-all button (a white cross
// on a 40 by 40 zone-5 square), the sort chip (its name, its direction arrow and a cross), then
// the chosen durations, levels, languages and instructors. A chip drops its own choice; the
// clear-all drops every filter and the sort. A chip is removed a turn after its click: the row
// is listed again at once and the chip goes with it.
Flickable {
    id: root

    required property CatalogueScreenModel model

    objectName: "activeFilters"
    implicitHeight: 40
    contentWidth: chips.implicitWidth
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: chips
        spacing: 16

        VexloButton {
            objectName: "clearAllFilters"
            look: ButtonLooks.solid(Theme.zone5, Theme.white, Fonts.bodyL)
            maxWidth: 40
            width: 40
            fixedHeight: 40
            cornerRadius: 8
            Accessible.name: "clear all filters"
            display: C.AbstractButton.IconOnly
            icon.name: "xmark"
            onClicked: root.model.clearAll()
        }
        Repeater {
            model: root.model.activeFilters
            delegate: Loader {
                id: chip
                required property int index
                required property string label
                required property int kind
                required property string iconName
                required property string pictureKey
                sourceComponent: chip.kind === ActiveFiltersModel.Sort ? sortChip
                                 : chip.kind === ActiveFiltersModel.Instructor ? instructorChip : optionChip
                Component {
                    id: sortChip
                    C.Button {
                        id: sortButton
                        objectName: "sortChip"
                        height: 40
                        leftPadding: 8
                        rightPadding: 0
                        Accessible.name: Localization.localized(chip.label, Localization.revision)
                        Accessible.description: chip.iconName
                        Accessible.onPressAction: Qt.callLater(root.model.activeFilters.remove, chip.index)
                        onClicked: Qt.callLater(root.model.activeFilters.remove, chip.index)
                        readonly property vexloButtonLook look: ButtonLooks.filter(true)
                        contentItem: Row {
                            spacing: 8
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                VexloImage {
                                    objectName: "sortDirection"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 16
                                    height: 16
                                    name: chip.iconName
                                    foregroundColor: Theme.white
                                }
                                BodyS { anchors.verticalCenter: parent.verticalCenter; key: chip.label; color: Theme.white }
                            }
                            Item { width: 4; height: 1 }
                            VexloImage {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 32
                                height: 16
                                name: "xmark"
                                foregroundColor: Theme.primaryVexlo
                            }
                        }
                        background: Rectangle {
                            radius: 8
                            color: sortButton.look.backgroundColor
                            border.width: 2
                            border.color: sortButton.look.borderColor
                        }
                    }
                }
                Component {
                    id: optionChip
                    ButtonFilters {
                        objectName: "activeFilterChip"
                        isCarrousel: true
                        isSelected: true
                        title: chip.label
                        colorUnSelected: Theme.opacity(Theme.white, 0.5)
                        colorSelected: Theme.primaryVexlo
                        onToggled: Qt.callLater(root.model.activeFilters.remove, chip.index)
                    }
                }
                Component {
                    id: instructorChip
                    ButtonInstructorFilters {
                        name: chip.label
                        selected: true
                        isCarrousel: true
                        pictureKey: chip.pictureKey
                        pictures: root.model.pictures
                        onToggle: Qt.callLater(root.model.activeFilters.remove, chip.index)
                    }
                }
            }
        }
    }
}
