import QtQuick
import VexloDezedozUI
import VexloCatalogue
import VexloComponents

// The dashboard's featured class: the section title above a button whose face is the class's
// header (the class detail's, without its Close button) with the class title at its top-leading
// corner and the play badge in its centre, rounded by 8; a click runs `clicked`. Nothing at all
// without a class. The header's facts (`header`) are the dashboard's, the instructor's avatar among
// `pictures` under the facts' key.
Column {
    id: root

    property string uuid: ""
    property string title: ""
    property ClassPictures pictures: null
    property ClassHeaderModel header: null
    signal clicked()

    objectName: "featuredClass"
    visible: root.uuid.length > 0
    spacing: 24

    Heading2XS { x: 16; key: "dashboard_title_featured_class_section"; color: Theme.opacity(Theme.white, 0.6) }
    CustomFocusButton {
        objectName: "featuredClassButton"
        width: root.width
        colorLineNotFocused: Theme.clear
        cornerRadius: 8
        Accessible.name: root.title
        onClicked: root.clicked()

        contentItem: Item {
            implicitWidth: face.implicitWidth
            implicitHeight: face.implicitHeight
            Item {
                id: face
                anchors.fill: parent
                implicitWidth: header.implicitWidth
                implicitHeight: header.implicitHeight

                TopImageAndInfoClass {
                    id: header
                    anchors.fill: parent
                    photo: Component {
                        ClassPicture {
                            pictures: root.pictures
                            uuid: root.uuid
                            big: true
                            placeholderStart: Theme.secondaryVexlo
                            placeholderEnd: Theme.opacity(Theme.black, 0.1)
                        }
                    }
                    header: root.header
                    instructorAvatar: Component {
                        ClassPicture {
                            pictures: root.pictures
                            pictureKey: root.header ? root.header.avatarKey : ""
                            visible: loaded
                            circular: true
                        }
                    }
                }
                HeadingS {
                    objectName: "featuredClassTitle"
                    x: 32
                    y: 32
                    width: parent.width - 64
                    text: root.title
                    color: Theme.white
                    elide: Text.ElideRight
                }
                Rectangle {
                    objectName: "featuredClassPlay"
                    anchors.centerIn: parent
                    width: 64
                    height: 64
                    radius: 32
                    color: Theme.primaryVexlo
                    VexloImage {
                        anchors.centerIn: parent
                        width: 44
                        height: 44
                        name: "icon-play"
                        foregroundColor: Theme.secondaryVexlo
                    }
                }
                // The rounded mask (radius 8) on every renderer, the software one included: a
                // band in the page's colour whose inner edge is the rounded frame hides the
                // picture's corners.
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -8
                    radius: 16
                    color: Theme.clear
                    border.width: 8
                    border.color: Theme.secondaryVexlo
                }
            }
        }
    }
}
