import QtQuick
import VexloDezedozUI
import VexloCatalogue

// A class section that says when the filters leave nothing: with no class and a filter in force,
// the header, the section title ("list_of_classes_title_section", body M, zone 1, 24 below) and,
// centred, the no-result message (body L, zone 1, 320 by 400, drawn 64 higher); otherwise the
// header alone.
Item {
    id: root

    /// No class found.
    property bool isEmpty: false
    /// A filter is in force.
    property bool filterApplied: false
    property Component header: null
    readonly property bool showsNoResult: root.isEmpty && root.filterApplied

    objectName: "sectionDurationList"
    implicitHeight: root.showsNoResult ? emptyCase.implicitHeight : headerOnly.implicitHeight

    Loader { id: headerOnly; width: root.width; visible: !root.showsNoResult; active: !root.showsNoResult; sourceComponent: root.header }

    Column {
        id: emptyCase
        width: root.width
        visible: root.showsNoResult
        spacing: 32
        Column {
            width: parent.width
            spacing: 16
            bottomPadding: 24
            Loader { width: parent.width; active: root.showsNoResult; sourceComponent: root.header }
            BodyM { width: parent.width; key: "list_of_classes_title_section"; color: Theme.zone1; horizontalAlignment: Text.AlignLeft }
        }
        Item {
            width: parent.width
            height: Math.max(400, root.height - y)
            BodyL {
                objectName: "noResult"
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -64
                width: 320
                height: 400
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
                key: "list_of_classes_filter_no_result_message_text"
                color: Theme.zone1
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
