import QtQuick
import QtTest
import VexloDezedozUI
import VexloHistory

// The activity detail's upload button: the progress row only while the activity loads; while it
// uploads, its ordinary label, presses ignored.
Item {
    id: scene
    width: 600
    height: 200

    DetailActivityUploadButton {
        id: upload
        width: 384
        property int presses: 0
        onClicked: presses += 1
    }

    TestCase {
        name: "UploadButton"
        when: windowShown

        function test_labelWhileLoadingAndWhileUploading_data() {
            return [
                { tag: "at rest", loading: false, uploading: false,
                  key: "activity_upload_button", busy: false, presses: 1 },
                { tag: "loading", loading: true, uploading: false,
                  key: "activity_detail_loading", busy: true, presses: 1 },
                { tag: "uploading", loading: false, uploading: true,
                  key: "activity_upload_button", busy: false, presses: 0 },
            ]
        }

        function test_labelWhileLoadingAndWhileUploading(data) {
            upload.loading = data.loading
            upload.enabled = !data.uploading
            upload.presses = 0
            const icon = findChild(upload, "buttonIcon")
            const indicator = findChild(upload, "buttonBusy")
            verify(icon !== null && indicator !== null)

            compare(upload.text, Localization.localized(data.key, Localization.revision))
            compare(upload.busy, data.busy)
            compare(indicator.visible, data.busy)
            compare(icon.visible, !data.busy)
            compare(upload.font.pixelSize, data.busy ? Fonts.bodyM.pixelSize : Fonts.bodyL.pixelSize)
            compare(upload.spacing, data.busy ? 16 : 8)
            // Disabled or not, the same colours: nothing else marks the upload under way.
            compare(upload.currentTextColor, Theme.secondaryVexlo)
            compare(upload.currentBackground, Theme.white)
            compare(upload.opacity, 1)
            compare(upload.Accessible.name, Localization.localized("activity_upload_button", Localization.revision))

            mouseClick(upload)
            compare(upload.presses, data.presses)
        }

        function cleanup() {
            upload.loading = false
            upload.enabled = true
        }
    }
}
