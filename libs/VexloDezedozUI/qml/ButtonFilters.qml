import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI

// The filter chip. Its background and border follow `isSelected` at once; its title colour
// follows the look it last took (when it came on screen or was tapped). In carousel mode the title
// is always full white and a cross follows it. A tap flips `isSelected` and emits `toggled`.
C.Button {
    id: root

    property string title: ""
    property color colorUnSelected: Theme.white
    property color colorSelected: Theme.white
    property bool isCarrousel: false
    property bool isSelected: false
    property vexloButtonLook titleLook: ButtonLooks.filter(false)
    readonly property vexloButtonLook look: ButtonLooks.filter(isSelected)
    readonly property color titleColor: titleLook.textColor

    signal toggled(bool isSelected)

    function refreshTitleLook() {
        titleLook = ButtonLooks.filter(isCarrousel || isSelected)
    }

    Component.onCompleted: refreshTitleLook()
    // Under Qt 6.4 an assistive client's press reaches a button only through this handler; a
    // disabled one ignores it, as it ignores a tap.
    Accessible.name: Localization.localized(root.title, Localization.revision)
    Accessible.onPressAction: if (root.enabled) root.clicked()
    onClicked: {
        isSelected = !isSelected
        refreshTitleLook()
        toggled(isSelected)
    }

    font: Fonts.bodyS
    leftPadding: 8
    rightPadding: 8
    topPadding: 0
    bottomPadding: 0
    leftInset: 0
    rightInset: 0
    topInset: 0
    bottomInset: 0
    implicitHeight: 40
    implicitWidth: implicitContentWidth + leftPadding + rightPadding

    contentItem: Row {
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 8
            rightPadding: 8
            text: Localization.localized(root.title, Localization.revision)
            font: Fonts.bodyS
            color: root.titleColor
        }
        VexloImage {
            visible: root.isCarrousel
            anchors.verticalCenter: parent.verticalCenter
            width: visible ? 48 : 0
            height: 16
            fillMode: Image.PreserveAspectFit
            name: "xmark"
            foregroundColor: Theme.primaryVexlo
        }
    }

    background: Rectangle {
        radius: 8
        color: root.down ? root.look.backgroundColorHighlighted : root.look.backgroundColor
        border.width: 2
        border.color: root.look.borderColor
    }
}
