import QtQuick
import VexloDezedozUI
import VexloWorkoutScreen

// How the trainer is steered: AUTO (the class's target power) or MANUAL (the rider's gear), the
// active one highlighted; under the row the AUTO footer, or a notice that the device offers no
// ERG control.
Column {
    id: root

    required property MenuInGameHudModel menu

    objectName: "ergSelector"
    spacing: 16

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: Localization.localized("PLAYER.BTN.ERG.SELECTOR.HEADER", Localization.revision)
        font: Fonts.bodyM
        color: Theme.opacity(Theme.white, 0.6)
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16
        enabled: root.menu.ergEnabled
        opacity: root.menu.ergFullOpacity ? 1.0 : 0.25
        VexloButton {
            objectName: "ergAuto"
            maxWidth: 170
            key: "PLAYER.BTN.ERG.SELECTOR.AUTO"
            look: root.menu.isAUTOActivated ? ButtonLooks.outlinePrimary : ButtonLooks.outlineWhite
            Accessible.name: text
            Accessible.checkable: true
            Accessible.checked: root.menu.isAUTOActivated
            onClicked: root.menu.setAUTOActivated(true)
        }
        VexloButton {
            objectName: "ergManual"
            maxWidth: 170
            key: "PLAYER.BTN.ERG.SELECTOR.MANUAL"
            look: root.menu.isAUTOActivated ? ButtonLooks.outlineWhite : ButtonLooks.outlinePrimary
            Accessible.name: text
            Accessible.checkable: true
            Accessible.checked: !root.menu.isAUTOActivated
            onClicked: root.menu.setAUTOActivated(false)
        }
    }
    Text {
        objectName: "ergFooter"
        visible: root.menu.ergBelow === MenuInGameHudModel.AutoFooter
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(383, root.width)
        text: Localization.localized("PLAYER.BTN.ERG.SELECTOR.FOOTER", Localization.revision)
        font.pixelSize: 20
        color: Theme.white
        opacity: 0.8
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Row {
        objectName: "ergNotice"
        visible: root.menu.ergBelow === MenuInGameHudModel.NoErgNotice
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        opacity: 0.8
        VexloImage {
            name: "icon-info-circle"
            foregroundColor: Theme.white
            width: 20
            height: 20
        }
        Text {
            width: Math.min(383, root.width) - 28
            text: Localization.localized("PLAYER.BTN.DEVICE.CONNECTED.WITHOUT.ERG", Localization.revision)
            font.pixelSize: 20
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 18
            maximumLineCount: 2
            color: Theme.white
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
