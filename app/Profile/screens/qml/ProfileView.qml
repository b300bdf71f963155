import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents
import VexloProfile

// The rider's profile: the title and, while viewing, the edit button; the content scrolling
// without indicators 64 in from each side and 32 from the top (the read-only profile with the
// account buttons, or the edit form); while editing, the cancel and save bar over the bottom
// edge. Over it: the editor sheets, the delete-account confirmation and the error alert.
Rectangle {
    id: root

    required property ProfileScreenModel model

    objectName: "profileView"
    color: Theme.secondaryVexlo
    Component.onCompleted: root.model.appear()
    Component.onDestruction: root.model.disappear()

    Item {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 64

        HeadingS {
            objectName: "profileTitle"
            anchors.left: parent.left
            anchors.leftMargin: 64
            anchors.verticalCenter: parent.verticalCenter
            key: "profile_top_title_label_text"
            color: Theme.white
        }
        // Made anew on each showing: the button keeps its own flag after a press.
        Loader {
            anchors.right: parent.right
            anchors.rightMargin: 64
            anchors.verticalCenter: parent.verticalCenter
            active: !root.model.isEditing
            sourceComponent: EditButton {
                isEditing: false
                secondText: "profile_view_save_button"
                onActionTriggered: root.model.edit()
            }
        }
    }

    Flickable {
        id: scroll
        objectName: "profileScroll"
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: content.height + 32 + (root.model.isEditing ? bar.height : 0)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Loader {
            id: content
            x: 64
            y: 32
            width: scroll.width - 128
            sourceComponent: root.model.isEditing ? editForm : viewer
        }
    }

    Component {
        id: viewer
        ProfileViewViewerData {
            model: root.model
            // The account buttons, 16 apart, 24 below the data above them.
            Column {
                width: parent.width
                topPadding: 24
                spacing: 16
                LogoutButton {
                    width: parent.width
                    onActionTriggered: root.model.signOut()
                }
                VexloButton {
                    objectName: "deleteAccountButton"
                    width: parent.width
                    key: "profile_delete_account_button"
                    look: ButtonLooks.outline(Theme.error, Theme.opacity(Theme.error, 0.9), Fonts.bodyL)
                    maxWidth: Infinity
                    fixedHeight: 56
                    onClicked: root.model.askDeleteAccount()
                }
            }
        }
    }

    Component {
        id: editForm
        ProfileEditForm {
            model: root.model
        }
    }

    // The cancel and save bar, floating over the content's lowest part while editing.
    Rectangle {
        id: bar
        objectName: "saveAndCancelBar"
        visible: root.model.isEditing
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 56 + 32
        color: Theme.secondaryVexlo

        // The shadow falls upwards, onto the content.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.top
            height: 8
            gradient: Gradient {
                GradientStop { position: 0.0; color: Theme.clear }
                GradientStop { position: 1.0; color: Theme.opacity(Theme.black, 0.25) }
            }
        }
        Row {
            anchors.centerIn: parent
            spacing: 32
            VexloButton {
                objectName: "cancelButton"
                key: "profile_view_cancel_button"
                look: ButtonLooks.outlineWhite
                onClicked: root.model.cancel()
            }
            VexloButton {
                objectName: "saveButton"
                key: "profile_view_save_button"
                look: ButtonLooks.primary
                onClicked: root.model.save()
            }
        }
    }

    FTPField {
        visible: root.model.sheet === ProfileScreenModel.Ftp
        watts: root.model.ftpWholeWatts
        onAppeared: root.model.ftpAppeared()
        onEdited: (watts) => root.model.setFtpWholeWatts(watts)
        onClosed: root.model.sheetClosed()
    }
    FCMaxView {
        visible: root.model.sheet === ProfileScreenModel.FcMax
        beats: root.model.fcMaxWhole
        onEdited: (beats) => root.model.setFcMaxWhole(beats)
        onClosed: root.model.sheetClosed()
    }
    WeightSelectorView {
        visible: root.model.sheet === ProfileScreenModel.Weight
        selector: root.model.weightSelector
        onFinished: root.model.sheetClosed()
    }
    TrainingHoursSelectorModal {
        visible: root.model.sheet === ProfileScreenModel.Hours
        selected: root.model.hoursTraining
        onChosen: (index) => root.model.hoursTraining = index
        onFinished: root.model.sheetClosed()
    }

    // The delete-account confirmation, the screen's standard alert.
    PlatformAlert { z: 3; presenter: root.model.alerts }

    // The error alert: the title, the message, one "Ok".
    C.Popup {
        objectName: "profileErrorAlert"
        modal: true
        padding: 32
        anchors.centerIn: parent
        visible: root.model.messageError.length > 0
        closePolicy: C.Popup.CloseOnEscape
        background: Rectangle { color: Theme.secondaryVexlo; radius: 8; border.color: Theme.opacity(Theme.white, 0.2) }
        onClosed: root.model.dismissError()
        contentItem: Column {
            spacing: 16
            HeadingXS {
                key: "profile_top_title_label_text"
                color: Theme.white
            }
            BodyM {
                width: 384
                wrapMode: Text.Wrap
                key: root.model.messageError
                color: Theme.white
            }
            VexloButton {
                objectName: "profileErrorOk"
                key: "Ok"
                onClicked: root.model.dismissError()
            }
        }
    }
}
