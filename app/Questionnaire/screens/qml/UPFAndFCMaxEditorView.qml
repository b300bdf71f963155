import QtQuick
import QtQuick.Templates as T
import VexloDezedozUI
import VexloComponents
import VexloProfile
import VexloQuestionnaire

// FTP and maximum heart rate: two rows that open their editors in a sheet, and a footnote.
CustomSection {
    id: root

    required property PARQScreenModel model

    objectName: "upfAndFcMaxEditorView"
    title: "profile_ftp_section_title"

    Column {
        width: parent.width
        spacing: 16

        FieldTextfield {
            objectName: "ftp_selector"
            width: Math.min(parent.width, 384)
            title: "profile_FTP"
            value: root.model.ftpRowText
            onTapped: root.model.showSheet(PARQScreenModel.Ftp)
        }
        FieldTextfield {
            objectName: "fcMax_selector"
            width: Math.min(parent.width, 384)
            title: "profile_FCMAX"
            value: root.model.fcMaxRowText
            onTapped: root.model.showSheet(PARQScreenModel.FcMax)
        }
        BodyS {
            width: parent.width
            wrapMode: Text.Wrap
            key: "profile_ftp_section_footer"
            color: Theme.zone1
        }
    }

    FTPField {
        parent: T.Overlay.overlay
        visible: root.model.sheet === PARQScreenModel.Ftp
        watts: root.model.ftpWholeWatts
        onAppeared: root.model.ftpAppeared()
        onEdited: (watts) => root.model.setFtpWholeWatts(watts)
        onClosed: root.model.sheetClosed()
    }
    FCMaxView {
        parent: T.Overlay.overlay
        visible: root.model.sheet === PARQScreenModel.FcMax
        beats: root.model.fcMaxWhole
        onEdited: (beats) => root.model.setFcMaxWhole(beats)
        onClosed: root.model.sheetClosed()
    }
}
