import QtQuick
import VexloDezedozUI
import VexloCatalogue

// The filters' sections under their title, scrolling when they do not fit: duration, level,
// language and instructors, each chip changing its filter at once. The instructors' section is
// built afresh at each new `instructorSectionIdentity`.
Flickable {
    id: root

    required property FilterOptionsModel durations
    required property FilterOptionsModel levels
    required property FilterOptionsModel languages
    required property FilterOptionsModel instructors
    property ClassPictures pictures: null
    property int instructorSectionIdentity: 0

    implicitHeight: sheet.implicitHeight
    contentHeight: sheet.implicitHeight
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    Column {
        id: sheet
        x: 16
        width: parent.width - 32
        topPadding: 8
        spacing: 32
        HeadingS { objectName: "filtersTitle"; topPadding: 32; key: "filters_class_button"; color: Theme.white }
        Column {
            x: 4
            width: parent.width - 4
            spacing: 8
            FilterSection { width: parent.width; options: root.durations }
            FilterSection { width: parent.width; options: root.levels }
            FilterSection { width: parent.width; options: root.languages }
            // Keyed on the chosen instructors: another set builds the section afresh.
            Loader {
                objectName: "instructorSectionSlot"
                width: parent.width
                readonly property int identity: root.instructorSectionIdentity
                onIdentityChanged: { active = false; active = true }
                sourceComponent: SectionInstructorService {
                    bottomPadding: 32
                    options: root.instructors
                    pictures: root.pictures
                }
            }
        }
    }
}
