import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents
import VexloQuestionnaire

// The readiness questionnaire: on the desktop the intro video with the logo over it on the left
// half and the form on the right: a close button, the page (at most 384 wide) and, from
// the second page on, the page control. Closing or saving asks the sheet to close.
Rectangle {
    id: root

    required property PARQScreenModel model
    /// The intro video's view, when the program hands one over.
    property Component introVideo: null
    signal closeRequested()

    objectName: "parqView"
    color: Theme.secondaryVexlo
    Component.onCompleted: root.model.appear()

    Connections {
        target: root.model
        function onCloseRequested() { root.closeRequested() }
        // The control writes its own page on an arrow: it follows the questionnaire's again.
        function onCurrentPageChanged() { pageControl.currentPage = root.model.currentPage }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        PARQVideo {
            objectName: "parqVideo"
            visible: root.model.showVideo
            Layout.preferredWidth: root.width / 2
            Layout.fillHeight: true
            introVideo: root.introVideo
            logoWidth: root.width / 2
        }

        Item {
            id: form
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent
                anchors.leftMargin: 40
                anchors.rightMargin: 40
                spacing: 8

                Item { Layout.preferredHeight: 104 }

                Flickable {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentHeight: page.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds

                    Loader {
                        id: page
                        width: Math.min(parent.width, 384)
                        sourceComponent: [ftpInfo, biological, weekly, ftpAndHeartRate, confirmation][root.model.currentPage] ?? null
                    }
                }

                CustomPageControl {
                    id: pageControl
                    Layout.alignment: Qt.AlignHCenter
                    visible: root.model.currentPage > 0
                    currentPage: root.model.currentPage
                    pageControlElements: root.model.pageControlElements
                    onCurrentPageChanged: root.model.currentPage = currentPage
                }
                Item { Layout.preferredHeight: 24 }
            }

            CloseButton {
                objectName: "parqClose"
                visible: root.model.showClose
                x: 40
                y: 44
                Accessible.name: text
                onActionTriggered: root.model.close()
            }
        }
    }

    Component { id: ftpInfo; FtpInfoPage { onNext: root.model.nextPage() } }
    Component { id: biological; BiolocalDataView { model: root.model } }
    Component { id: weekly; WeeklyHoursPage { model: root.model } }
    Component { id: ftpAndHeartRate; UPFAndFCMaxEditorView { model: root.model } }
    Component { id: confirmation; ConfirmationPage { model: root.model } }
}
