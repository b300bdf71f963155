import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents

// Titled sections: the design preview ("Hola", inset 16) beside one with a title cut at three
// lines, and one without an inset.
Rectangle {
    objectName: "sectionPreview"
    implicitWidth: 1000
    implicitHeight: 480
    color: Theme.secondaryVexlo

    component Placeholder: Column {
        spacing: 4
        Repeater {
            model: 3
            Text { text: "Lorem ipsum dolor sit amet"; color: Theme.white; font: Fonts.bodyM }
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 32

        Rectangle {
            Layout.preferredWidth: 280
            Layout.fillHeight: true
            color: Theme.clear
            border.color: Theme.secondary60
            CustomSection {
                anchors.fill: parent
                title: "Hola"
                horizontalPadding: 16
                Placeholder {}
            }
        }
        Rectangle {
            Layout.preferredWidth: 280
            Layout.fillHeight: true
            color: Theme.clear
            border.color: Theme.secondary60
            CustomSection {
                anchors.fill: parent
                title: "A section title long enough to run past the third line of this narrow column, where it ends"
                horizontalPadding: 16
                Placeholder {}
            }
        }
        Rectangle {
            Layout.preferredWidth: 280
            Layout.fillHeight: true
            color: Theme.clear
            border.color: Theme.secondary60
            CustomSection {
                anchors.fill: parent
                title: "No inset"
                titleColor: Theme.primaryVexlo
                Placeholder {}
            }
        }
    }
}
