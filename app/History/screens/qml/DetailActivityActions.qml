import QtQuick
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents
import VexloHistory

// The activity's actions, 16 apart and centred: upload (only while not uploaded), ride the class
// again with the play symbol, share (only once uploaded: its menu hands the activity's link to
// the desktop), delete. While the activity uploads, the upload button ignores presses and the
// delete button is half transparent and ignores them too. The ride again's question without a
// connected device hangs under its button.
ColumnLayout {
    id: root

    required property DetailActivityScreenModel model

    spacing: 16

    DetailActivityUploadButton {
        objectName: "detailActivityUpload"
        Layout.fillWidth: true
        visible: root.model.showsUpload
        enabled: root.model.uploadEnabled
        loading: root.model.loading
        onClicked: root.model.upload()
    }
    VexloButton {
        objectName: "detailActivityRepeat"
        Layout.fillWidth: true
        look: ButtonLooks.outlinePrimary
        key: "activity_repeat_class_button"
        icon.name: "play"
        icon.width: 24
        icon.height: 24
        onClicked: root.model.repeatClass()

        // The class player's question before the class starts again with no device connected, hung
        // under the button; closing it goes without an answer.
        CustomItemPopover {
            id: deviceQuestion
            objectName: "deviceQuestion"
            onDismissed: root.model.dismissQuestion()
        }
        Binding {
            target: deviceQuestion
            property: "item"
            value: root.model.askingDeviceNotConnected ? root.model.deviceQuestion : null
        }
    }
    VexloButton {
        objectName: "detailActivityShare"
        Layout.fillWidth: true
        visible: root.model.sharing.available
        look: ButtonLooks.outlinePrimary
        key: "share_button"
        onClicked: root.model.sharing.present()

        SharingsPicker {
            anchors.fill: parent
            z: -1
            model: root.model.sharing
        }
    }
    TrashButton {
        objectName: "detailActivityDelete"
        Layout.fillWidth: true
        isIcon: false
        enabled: root.model.deleteEnabled
        opacity: enabled ? 1.0 : 0.5
        onClicked: root.model.confirmDelete()
    }
}
