import QtQuick
import QtQuick.Controls.Basic as C
import VexloDezedozUI
import VexloComponents

// The paged forms' control: a previous arrow, one dot per element (lit for the current page) and
// a next arrow, moving the caller's page number.
Item {
    id: root

    /// The page shown; the arrows write it.
    property int currentPage: 0
    /// One dot per element, each the page number its dot stands for.
    property var pageControlElements: []

    objectName: "customPageControl"
    implicitHeight: 56
    implicitWidth: 320

    component Arrow: C.AbstractButton {
        id: arrow
        required property string glyph
        implicitWidth: 48
        implicitHeight: 48
        focusPolicy: Qt.StrongFocus
        opacity: enabled ? 1 : 0.4
        Accessible.onPressAction: arrow.clicked()
        background: Rectangle { radius: width / 2; color: Theme.primaryVexlo }
        contentItem: Text {
            text: arrow.glyph
            font: Fonts.heading2XS
            color: Theme.white
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Arrow {
        objectName: "pagePrevious"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        glyph: "\u2190"
        Accessible.name: Localization.localized("page_previous", Localization.revision)
        enabled: ComponentRules.canGoBack(root.currentPage)
        onClicked: root.currentPage = ComponentRules.previousPage(root.currentPage)
    }

    Row {
        anchors.centerIn: parent
        spacing: 4
        Repeater {
            model: root.pageControlElements
            delegate: Rectangle {
                required property int modelData
                width: 8
                height: 8
                radius: 4
                color: Theme.white
                opacity: ComponentRules.isLit(modelData, root.currentPage) ? 1 : 0.6
                Behavior on opacity { NumberAnimation { duration: 200 } }
            }
        }
    }

    Arrow {
        objectName: "pageNext"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        glyph: "\u2192"
        Accessible.name: Localization.localized("page_next", Localization.revision)
        enabled: ComponentRules.canGoForward(root.currentPage)
        onClicked: root.currentPage = ComponentRules.nextPage(root.currentPage)
    }
}
