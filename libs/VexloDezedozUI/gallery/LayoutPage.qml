import QtQuick
import VexloDezedozUI

GalleryPage {
    title: "Layout pieces"

    Section {
        title: "Navigation bars"
        Rectangle {
            width: 600; height: 140; color: Theme.secondaryVexlo
            ModalNavigationBar {
                width: 560; x: 20; title: "Devices"
                leading: Component { CloseButton { x: 16; color: Theme.primaryVexlo } }
                trailing: Component { Tag { text: "2 connected" } }
            }
        }
        Rectangle {
            width: 600; height: 80; color: Theme.secondaryVexlo
            VXNavigationBarLargeTitleView {
                width: 560; x: 20; height: 80
                alignmentH: Qt.AlignVCenter
                leadingConent: Component { CustomBackButton { text: "Back" } }
                titleConent: Component { HeadingS { text: "Dashboard"; color: Theme.white } }
                trailingContent: Component { CircleCloseButton {} }
            }
        }
    }

    Section {
        title: "Card, lateral animation (amount 0.5), tap gesture"
        CardStyle {
            width: 240; height: 120; cornerRadius: 8
            BodyM { anchors.centerIn: parent; text: "Card"; color: Theme.white }
        }
        LateralAnimation {
            width: 240; height: 120; animationAmount: 0.5
            Rectangle { width: 240; height: 120; color: Theme.zone2; BodyM { anchors.centerIn: parent; text: "Half out"; color: Theme.white } }
        }
        TapGestureAnimated {
            width: 160; height: 56
            VexloBtn { width: 160; look: ButtonLooks.secondary; text: "Tap me" }
        }
    }

    Section {
        title: "Basic information view (landscape and portrait)"
        BasicInformationView {
            width: 900
            isPortrait: false
            titleText: "Connect your trainer"
            headerText: "Turn on your trainer and pedal a few strokes so it wakes up."
            bodyText: "Your trainer appears in the list once it is found. Choose it to connect. Heart rate straps and power meters connect the same way."
            VexloButton { text: "Search devices" }
        }
        BasicInformationView {
            width: 400
            isPortrait: true
            titleText: "Portrait"
            headerText: "Header text"
            bodyText: "Body text that wraps onto more lines when it is long enough."
            VexloButton { text: "Continue"; look: ButtonLooks.outlineWhite }
        }
    }

    Section {
        title: "Trackable scroll view, picture label"
        Column {
            spacing: 8
            TrackableScrollView {
                id: scroller
                width: 300
                height: 120
                Component.onCompleted: contentY = 40
                Repeater {
                    model: 8
                    BodyM { required property int index; text: "Row " + index; color: Theme.white; height: 28 }
                }
            }
            BodyS { text: "contentOffset: " + scroller.contentOffset; color: Theme.zone3 }
        }
        LabelImageWithStyle {
            width: 300
            look: ButtonLooks.outlineWhite
            textKey: "Instructor"
            imageSource: ImageAssets.source("icon-bike", Theme.primaryVexlo, true)
        }
    }

    Section {
        title: "Lists with move-and-fade transitions"
        ListView {
            width: 300
            height: 120
            model: 3
            spacing: 8
            add: MoveAndFadeTransition { kind: MoveAndFadeTransition.MoveLateralAndFade }
            remove: MoveAndFadeTransition { kind: MoveAndFadeTransition.MoveLateralAndFade; removal: true }
            delegate: Rectangle {
                required property int index
                width: 300; height: 32; radius: 4; color: Theme.secondary80
                BodyS { anchors.centerIn: parent; text: "Item " + index; color: Theme.white }
            }
        }
    }
}
