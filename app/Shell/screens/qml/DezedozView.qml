import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexloDezedozUI
import VexloComponents
import VexloShell

// The signed-in shell: the main bar in two columns (the sidebar, at least 280 wide, and the
// selected row's screen) from the start, the start-up finishing behind it; a class chosen to
// play replaces the main bar by its workout until the workout ends.
Rectangle {
    id: root

    required property NormalAppScreenModel model

    objectName: "dezedozView"
    color: Theme.secondaryVexlo

    Component.onCompleted: model.startApp()

    // The greeting with the rider's first name until the main bar shows.
    LaunchView {
        id: launchView
        anchors.fill: parent
        visible: !root.model.showsMainBar && !root.model.showsWorkout
        hasFirstName: root.model.hasFirstName
        firstName: root.model.firstName
    }

    // The class chosen to play: its loading screen, then the workout, over everything else.
    ScreenLoader {
        id: workoutContent
        objectName: "workoutContent"
        anchors.fill: parent
        z: 10
        focus: root.model.showsWorkout

        // Once per change of the shell's phase, when the workout's screen is stored too.
        function follow() {
            showing = root.model.showsWorkout ? { view: root.model.workoutView, model: root.model.workoutScreen } : null
        }
        Component.onCompleted: follow()
        Connections {
            target: root.model
            function onStateChanged() { workoutContent.follow() }
        }
    }

    RowLayout {
        objectName: "mainBar"
        anchors.fill: parent
        spacing: 0
        visible: root.model.showsMainBar

        Rectangle {
            objectName: "sidebar"
            Layout.fillHeight: true
            Layout.preferredWidth: 280
            Layout.minimumWidth: 280
            visible: root.model.sidebarVisible
            color: Theme.secondaryVexlo

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 0

                HeadingS {
                    objectName: "mainTitle"
                    Layout.alignment: Qt.AlignLeft
                    Layout.bottomMargin: 8
                    key: "main_title_text"
                    color: Theme.white
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                // Each row: its icon and title in the main bar's tab-item look (the primary
                // colour while selected, white at 60 % otherwise), on the sidebar's black
                // selection; rows inset 16 above and below, 8 at the sides.
                Repeater {
                    model: root.model.rows
                    delegate: ItemDelegate {
                        id: row

                        required property string modelData
                        required property int index
                        readonly property string titleKey: root.model.rowTitleKeys[index]

                        objectName: "sidebarRow_" + modelData
                        Layout.fillWidth: true
                        highlighted: root.model.currentRow === index
                        focusPolicy: Qt.StrongFocus
                        topPadding: 16
                        bottomPadding: 16
                        leftPadding: 8
                        rightPadding: 8
                        text: Localization.localized(titleKey, Localization.revision)
                        Accessible.name: text
                        Accessible.selectable: true
                        Accessible.selected: highlighted
                        Accessible.onPressAction: clicked()
                        onClicked: root.model.select(modelData)
                        background: Rectangle {
                            radius: 4
                            color: row.highlighted ? Theme.black
                                   : row.visualFocus ? Theme.secondary60 : Theme.clear
                            Behavior on color { ColorAnimation { duration: 250; easing.type: Easing.InOutQuad } }
                        }
                        contentItem: TabItemLabel {
                            icon: root.model.rowIcons[row.index]
                            titleKey: row.titleKey
                            tag: row.index
                            currentTab: root.model.currentRow
                        }
                    }
                }
                Item { Layout.fillHeight: true }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // The window's sidebar toggle: the leading-sidebar symbol, plain, 32 by 32.
            AbstractButton {
                objectName: "sidebarToggle"
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                Accessible.role: Accessible.Button
                Accessible.name: Localization.localized("sidebar_toggle", Localization.revision)
                Accessible.onPressAction: clicked()
                onClicked: root.model.toggleSidebar()
                contentItem: Item {
                    VexloImage {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        name: "sidebar.leading"
                        foregroundColor: Theme.white
                    }
                }
                background: Item {}
            }
            // The selected row's view, made afresh on each showing with the row's kept screen
            // model as its required `model`; nothing before the main bar is shown.
            ScreenLoader {
                id: mainBarContent
                objectName: "mainBarContent"
                Layout.fillWidth: true
                Layout.fillHeight: true
                placeholder: emptyScreen

                // Once per change of the tab or of the shell's phase, when both are stored.
                function follow() {
                    showing = root.model.showsMainBar ? { view: root.model.currentView, model: root.model.currentScreen }
                                                      : null
                }
                Component.onCompleted: follow()
                Connections {
                    target: root.model
                    function onStateChanged() { mainBarContent.follow() }
                    function onCurrentTabChanged() { mainBarContent.follow() }
                }
            }
        }
    }

    Component {
        id: emptyScreen
        Item {
            VexloText {
                anchors.centerIn: parent
                textStyle: Fonts.BodyL
                color: Theme.white
                text: Localization.localized("main_bar_empty", Localization.revision)
            }
        }
    }

    // A start-up that failed while the rider stays signed in says so over the main bar, which
    // stays usable on the stored records, and offers its retry.
    Rectangle {
        objectName: "startUpFailedCard"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 24
        z: 5
        width: failure.width + 64
        height: failure.height + 48
        radius: 8
        color: Theme.secondary80
        border.width: 1
        border.color: Theme.opacity(Theme.white, 0.2)
        visible: !root.model.showsWorkout && root.model.startUpFailure.length > 0

        StartUpFailed {
            id: failure
            anchors.centerIn: parent
            messageKey: root.model.startUpFailure
            onRetry: root.model.retryStartApp()
        }
    }

    // The shell's sheet (the questionnaire for an incomplete profile).
    FullScreenSheet { presenter: root.model.sheetPresenter }
}
