import QtQuick
import VexloDezedozUI

// A settings row that opens another screen: 56 high, the leading icon and title inset 16, the
// trailing icon over the row's end, a white line along its top and, unless hidden, its bottom.
// `active` tells whether its screen is shown; a press runs `activated`.
Rectangle {
    id: root

    property string titleKey: ""
    property string leadingIcon: ""
    property string trailingIcon: ""
    property bool hiddenBottomLine: false
    property bool active: false
    signal activated()

    implicitHeight: 56
    color: active ? Theme.secondary80 : Theme.secondaryVexlo
    Accessible.role: Accessible.Button
    Accessible.name: Localization.localized(root.titleKey, Localization.revision)
    Accessible.selectable: true
    Accessible.selected: root.active
    Accessible.onPressAction: root.activated()
    activeFocusOnTab: true
    Keys.onReturnPressed: root.activated()
    Keys.onSpacePressed: root.activated()

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        VexloImage {
            visible: root.leadingIcon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            name: root.leadingIcon
        }
        BodyM {
            anchors.verticalCenter: parent.verticalCenter
            key: root.titleKey
            color: Theme.white
        }
    }
    VexloImage {
        visible: root.trailingIcon.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        name: root.trailingIcon
    }
    CustomDivider { anchors.top: parent.top; width: parent.width; height: 1; lineColor: Theme.white }
    CustomDivider {
        visible: !root.hiddenBottomLine
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        lineColor: Theme.white
    }
    TapHandler { onTapped: root.activated() }
}
