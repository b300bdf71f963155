import QtQuick
import VexloDezedozUI

GalleryPage {
    title: "Labels, images, lines, tags, values"

    Section {
        title: "Images and icon labels"
        VexloImage { width: 48; height: 48; name: "icon-bike"; foregroundColor: Theme.primaryVexlo }
        VexloImage { width: 48; height: 48; name: "icon-heart"; foregroundColor: Theme.error }
        VXImage { width: 48; height: 48; name: "icon-activity"; color: Theme.zone3 }
        Label13 { text: "Icon first"; imageName: "icon-power"; colorText: Theme.white; colorIcon: Theme.primaryVexlo; positionImage: Qt.AlignLeading }
        Label13 { text: "Icon last"; imageName: "icon-time"; colorText: Theme.white; colorIcon: Theme.zone2; positionImage: Qt.AlignTrailing }
        LogoLoading { width: 48; height: 48; name: "icon-bike"; trimAnimation: 1 }
    }

    Section {
        title: "Dividers, progress bars, tags"
        Column {
            spacing: 12
            CustomDivider { width: 400 }
            CustomDivider { width: 400; lineColor: Theme.zone1; implicitHeight: 2 }
            VXCustomProgressBar { width: 400; height: 4; value: 0.5; total: 1 }
            VXCustomProgressBar { width: 400; height: 4; value: 2; total: 1 }
            VXCustomProgressBar { width: 400; height: 4; value: undefined; total: 1 }
        }
        Tag { text: "NEW" }
        Tag { text: "Endurance"; backgoundColor: Theme.zone2; textColor: Theme.white }
        Tag { text: "A longer tag stays on one line"; backgoundColor: Theme.secondary60; textColor: Theme.white }
    }

    Section {
        title: "Field and value views"
        Column {
            width: 500
            HorizontalFieldValue { width: 500; field: "Weight"; value: "72 kg" }
            HorizontalFieldValue { width: 500; field: "Maximum heart rate of the rider"; value: "185 PPM" }
        }
        VerticalFieldValue { width: 200; value: "1034"; alignment: Qt.AlignLeft; BodyS { text: "Power (W)"; color: Theme.white } }
        VerticalFieldValue { width: 200; value: "92"; alignment: Qt.AlignRight; lineColor: Theme.zone3; BodyS { text: "Cadence"; color: Theme.white } }
        VerticalFieldValueAndText { width: 200; value: "45 min"; field: "Duration"; alignment: Qt.AlignLeft; lineColor: Theme.zone2 }
        VerticalFieldValueLabel13 { width: 200; value: "142"; field: "Heart rate"; iconName: "icon-heart"; alignment: Qt.AlignLeft; lineColor: Theme.error }
    }

    Section {
        title: "Styled labels"
        LabelWithStyle { width: 360; look: ButtonLooks.outline(Theme.zone3, Theme.zone3, Fonts.bodyS); textKey: "Endurance"; iconName: "icon-activity" }
        LabelWithStyle { width: 360; look: ButtonLooks.primary; textKey: "Power"; iconName: "icon-power" }
    }
}
