import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Layouts
import VexloDezedozUI
import VexloHistory
import VexloComponents

// One stored activity: the class's header with its Close button, the class title with the start
// and the duration, the actions (upload, ride again, delete) and the summary, averages and
// points. An activity whose class is not stored shows a notice with its Close button. The
// screen asks its host to close it (`closeRequested`). Over it, the removal confirmation.
Rectangle {
    id: root

    required property DetailActivityScreenModel model
    signal closeRequested()

    objectName: "detailActivity"
    color: Theme.secondaryVexlo
    implicitWidth: 1280
    implicitHeight: 920

    Component.onCompleted: root.model.appear()
    Connections {
        target: root.model
        function onCloseRequested() { root.closeRequested() }
    }

    // The class is not stored (and not being downloaded): say so, and let the rider close.
    Item {
        objectName: "detailActivityNoClass"
        anchors.fill: parent
        visible: !root.model.hasClass

        CloseButton {
            objectName: "detailActivityClose"
            x: 16
            y: 24
            visible: parent.visible
            Accessible.name: text
            onActionTriggered: root.model.close()
        }
        BodyL {
            anchors.centerIn: parent
            width: Math.min(parent.width - 64, 560)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.white
            key: root.model.loading ? "activity_detail_loading" : (root.model.failureKey.length > 0
                                                                   ? root.model.failureKey : "activity_class_missing")
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        visible: root.model.hasClass
        contentWidth: width
        contentHeight: content.implicitHeight + 64
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content
            width: scroll.width
            spacing: 16

            // The class's header with its Close button over the top-leading corner (16 in, 24
            // down); the class's title is the activity header's, below.
            TopImageAndInfoClass {
                objectName: "detailActivityClassHeader"
                Layout.fillWidth: true
                picture: root.model.classPicture
                header: root.model.classHeader
                showClose: true
                closeTopSpace: 24
                horizontalPadding: 16
                onCloseTriggered: root.model.close()
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 32

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 32

                    DetailActivityHeader {
                        Layout.alignment: Qt.AlignTop
                        Layout.fillWidth: true
                        model: root.model
                    }
                    DetailActivityActions {
                        Layout.alignment: Qt.AlignTop
                        Layout.preferredWidth: 384
                        model: root.model
                    }
                }

                BodyM {
                    objectName: "detailActivityFailure"
                    visible: root.model.failureKey.length > 0
                    key: root.model.failureKey
                    color: Theme.zone5
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                ColumnLayout {
                    spacing: 16
                    HeadingXS { key: "activity_section_summary_title"; color: Theme.white }
                    SummaryTileRow { objectName: "summaryTiles"; tiles: root.model.summaryTiles }
                }
                // The averages and the points side by side in one row on every width, tops
                // aligned; a narrow window shrinks their tiles.
                RowLayout {
                    objectName: "averagesAndPoints"
                    Layout.fillWidth: true
                    spacing: 32
                    ColumnLayout {
                        Layout.alignment: Qt.AlignTop
                        spacing: 16
                        HeadingXS { key: "activity_section_average_title"; color: Theme.white }
                        SummaryTileRow { objectName: "averageTiles"; tiles: root.model.averageTiles }
                    }
                    ColumnLayout {
                        Layout.alignment: Qt.AlignTop
                        spacing: 16
                        HeadingXS { key: "activity_section_points_title"; color: Theme.white }
                        SummaryTileRow { objectName: "pointsTiles"; tiles: root.model.pointsTiles }
                    }
                }
            }
        }
    }

    // The removal confirmation on the program's own alert; a click beside it cancels.
    CustomAlertLayer {
        objectName: "deleteActivityAlert"
        alert: root.model.deleteAlert
        shown: root.model.alertShown
        onDismissed: root.model.clearAlert()
    }
}
