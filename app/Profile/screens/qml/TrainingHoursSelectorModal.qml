import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents
import VexloProfile

// The weekly training band's sheet: "Done" over the title, then the bands; each choice is
// written at once (`chosen`), "Done" only closes. 800 by 600 on the desktop.
C.Popup {
    id: root

    property int selected: -1
    signal chosen(int index)
    signal finished()

    objectName: "trainingHoursSelectorModal"
    modal: true
    focus: true
    padding: 0
    closePolicy: C.Popup.CloseOnEscape
    anchors.centerIn: parent
    width: 800
    height: 600
    background: Rectangle { color: Theme.secondaryVexlo }
    onClosed: root.finished()
    // The list writes its own selection on a choice: it starts from the caller's each time.
    onAboutToShow: bands.selected = root.selected

    contentItem: Column {
        leftPadding: 44
        rightPadding: 44
        spacing: 32

        ModalNavigationBar {
            width: parent.width - parent.leftPadding - parent.rightPadding
            title: "profile_week_activity_title_label_text"
            leading: Component {
                CloseButton {
                    key: "Done"
                    color: Theme.primaryVexlo
                    Accessible.name: text
                    onActionTriggered: root.close()
                }
            }
        }
        TrainingHoursSelector {
            id: bands
            width: parent.width - parent.leftPadding - parent.rightPadding
            selected: root.selected
            onChosen: (index) => root.chosen(index)
        }
    }
}
