import QtQuick
import VexloDezedozUI

GalleryPage {
    title: "Buttons"

    Section {
        title: "Standard button looks (384 x 56)"
        VexloButton { text: "primary"; look: ButtonLooks.primary }
        VexloButton { text: "secondary"; look: ButtonLooks.secondary }
        VexloButton { text: "tertiary"; look: ButtonLooks.tertiary }
        VexloButton { text: "outlineBlack"; look: ButtonLooks.outlineBlack }
        VexloButton { text: "outlineWhite"; look: ButtonLooks.outlineWhite }
        VexloButton { text: "outlineRed"; look: ButtonLooks.outlineRed }
        VexloButton { text: "outlinePrimary"; look: ButtonLooks.outlinePrimary }
        VexloButton { text: "customOutline (zone3)"; look: ButtonLooks.outline(Theme.zone3, Theme.zone3, Fonts.bodyM) }
        VexloButton { text: "solid (zone2)"; look: ButtonLooks.solidStyle(Theme.zone2, Theme.white) }
        VexloButton { text: "filter selected"; look: ButtonLooks.filter(true); fixedHeight: 40 }
        VexloButton { text: "filter unselected"; look: ButtonLooks.filter(false); fixedHeight: 40 }
        VexloButton { text: "no max width"; look: ButtonLooks.primary; maxWidth: undefined }
    }

    Section {
        title: "Pressed state (VexloBtn with pressed: true)"
        VexloBtn { width: 280; pressed: true; look: ButtonLooks.primary; text: "primary pressed" }
        VexloBtn { width: 280; pressed: true; look: ButtonLooks.secondary; text: "secondary pressed" }
        VexloBtn { width: 280; pressed: true; look: ButtonLooks.tertiary; text: "tertiary pressed" }
        VexloBtn { width: 280; pressed: true; look: ButtonLooks.outlineRed; text: "outlineRed pressed" }
        VexloBtn { width: 280; pressed: true; look: ButtonLooks.filter(false); fixedHeight: 40; text: "filter pressed" }
    }

    Section {
        title: "Content and label buttons"
        VexloButtonLabel { look: ButtonLooks.primary; textKey: "Connect trainer"; iconName: "icon-bike" }
        VexloButtonLabel { look: ButtonLooks.outlinePrimary; textKey: "Open link"; iconName: "icon-open-link" }
        VexloButtonContent {
            look: ButtonLooks.secondary
            Row {
                spacing: 8
                VexloImage { width: 20; height: 20; name: "icon-heart"; foregroundColor: Theme.error }
                BodyM { text: "Any content"; color: Theme.white }
            }
        }
    }

    Section {
        title: "Outlined press-highlight, close, back and links"
        CustomFocusButton { text: "Focus button"; colorLineNotFocused: Theme.white; leftPadding: 16; rightPadding: 16; font: Fonts.bodyM }
        CustomFocusButton { text: "Pressed"; colorLineNotFocused: Theme.white; leftPadding: 16; rightPadding: 16; font: Fonts.bodyM; down: true }
        Item { width: 120; height: 48; CloseButton { x: 16; key: "Close"; color: Theme.primaryVexlo } }
        CircleCloseButton { color: Theme.white }
        CustomBackButton { text: "Back" }
        Link13 { width: 360; text: "Support"; iconNamed: "icon-open-link" }
        Link13 { width: 360; text: "A link without an icon whose text is long enough to need a second line and then more" }
        Link13AccessoryView { width: 360; text: "Terms of use"; iconAccessory: "icon-open-link" }
    }

    Section {
        title: "Long press and circle animation"
        LongPressButtonType1 { text: "Hold to delete"; minimumDuration: 2 }
        ButtonCircleAnimation { iconName: "icon-power"; isAnimating: true; size: Qt.size(24, 24) }
        ButtonCircleAnimation { iconName: "icon-power"; isAnimating: false; size: Qt.size(24, 24) }
        RadialCircle { width: 40; height: 40; color: Theme.primaryVexlo }
        RadialCircle { width: 64; height: 64; color: Theme.zone3 }
    }
}
