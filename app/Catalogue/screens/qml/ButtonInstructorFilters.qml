import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloCatalogue
import VexloComponents

// An instructor as a filter chip: the instructor chip (round picture and name, a cross in
// carousel form) in the filter look, 40 high, radius 8; the whole width offered outside the
// carousel, its content's width inside it. A click chooses or drops the instructor.
C.Button {
    id: root

    property string name: ""
    property string pictureKey: ""
    property ClassPictures pictures: null
    property bool selected: false
    property bool isCarrousel: false
    readonly property vexloButtonLook look: ButtonLooks.filter(root.selected)
    signal toggle()

    objectName: "instructorFilterChip"
    implicitHeight: 40
    implicitWidth: chip.implicitWidth + leftPadding + rightPadding
    leftPadding: 16
    rightPadding: root.isCarrousel ? 0 : 16
    padding: 0
    Accessible.name: root.name
    Accessible.checkable: true
    Accessible.checked: root.selected
    Accessible.onPressAction: root.toggle()
    onClicked: root.toggle()

    contentItem: Item {
        InstructorChip {
            id: chip
            anchors.verticalCenter: parent.verticalCenter
            name: root.name
            known: true
            avatar: Component {
                ClassPicture {
                    pictures: root.pictures
                    pictureKey: root.pictureKey
                    visible: loaded
                    circular: true
                }
            }
            textColor: root.look.textColor
            isCarrousel: root.isCarrousel
        }
    }
    background: Rectangle {
        radius: 8
        color: root.down ? root.look.backgroundColorHighlighted : root.look.backgroundColor
        border.width: 2
        border.color: root.look.borderColor
    }
}
