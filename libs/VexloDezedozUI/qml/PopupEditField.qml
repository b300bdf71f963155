import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI

// The frame of the small editors presented over a screen: a modal bar with the title and a close
// button (`textDoneButton`), a header and a sub-header, and the caller's content below, scrolling
// without indicators. The close button emits `dismiss` once per click; the presenter closes it.
Rectangle {
    id: root

    property string title: ""
    property string headerText: ""
    property string subHeaderText: ""
    property string textDoneButton: "Done"
    property real paddingHorizontalContent: 24
    default property alias subcontent: contentHolder.data

    signal dismiss()

    color: Theme.secondaryVexlo
    implicitWidth: 480
    implicitHeight: 560

    Column {
        id: column
        anchors.fill: parent
        anchors.leftMargin: root.paddingHorizontalContent
        anchors.rightMargin: root.paddingHorizontalContent
        anchors.topMargin: 16
        spacing: 16

        ModalNavigationBar {
            id: bar
            width: parent.width
            title: root.title
            leading: Component {
                CloseButton {
                    key: root.textDoneButton
                    color: Theme.primaryVexlo
                    onActionTriggered: root.dismiss()
                }
            }
        }

        Flickable {
            width: parent.width
            height: column.height - bar.height - column.spacing
            contentHeight: scrolled.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: scrolled
                width: parent.width
                spacing: 16
                bottomPadding: 64
                Heading2XS {
                    width: parent.width
                    wrapMode: Text.Wrap
                    key: root.headerText
                    color: Theme.white
                }
                BodyS {
                    width: parent.width
                    wrapMode: Text.Wrap
                    key: root.subHeaderText
                    color: Theme.white
                }
                Item {
                    width: parent.width
                    height: contentHolder.childrenRect.height + 32
                    Item {
                        id: contentHolder
                        y: 32
                        width: parent.width
                        height: childrenRect.height
                    }
                }
            }
        }
    }
}
