import QtQuick
import VexloDezedozUI

GalleryPage {
    title: "Theme: colours, fonts, text styles"

    Section {
        title: "Palette (normal and HighLighted)"
        Repeater {
            model: ["primary", "primary80", "secondary", "secondary80", "secondary60", "secondary40", "secondary20",
                    "secondary10", "secondaryAlpha80", "secondaryAlpha60", "secondaryAlpha40", "secondaryAlpha20",
                    "secondaryAlpha10", "error", "success", "background", "zone1", "zone2", "zone3", "zone4", "zone5"]
            Column {
                required property string modelData
                spacing: 4
                Row {
                    Rectangle { width: 64; height: 48; color: Theme.color(modelData); border.color: Theme.secondary60 }
                    Rectangle { width: 64; height: 48; color: Theme.colorHighlighted(modelData); border.color: Theme.secondary60 }
                }
                Text { text: modelData; font: Fonts.bodyXS; color: Theme.white }
            }
        }
    }

    Section {
        title: "Text styles (" + Fonts.family + ")"
        Column {
            spacing: 4
            BodyXS { text: "BodyXS 12 The quick brown fox"; color: Theme.white }
            BodyS { text: "BodyS 14 The quick brown fox"; color: Theme.white }
            BodyM { text: "BodyM 16 The quick brown fox"; color: Theme.white }
            BodyL { text: "BodyL 20 The quick brown fox"; color: Theme.white }
            BodyXL { text: "BodyXL 24 The quick brown fox"; color: Theme.white }
            Heading3XS { text: "Heading3XS 16"; color: Theme.white }
            Heading2XS { text: "Heading2XS 20"; color: Theme.white }
            HeadingXS { text: "HeadingXS 24"; color: Theme.white }
            HeadingS { text: "HeadingS 32"; color: Theme.white }
            HeadingM { text: "HeadingM 40"; color: Theme.white }
            HeadingL { text: "HeadingL 56"; color: Theme.white }
            HeadingXL { text: "HeadingXL 80"; color: Theme.white }
            HeadingS { key: "missing.key.shows.itself"; color: Theme.zone4 }
            BodyM { key: "zones.zone3.description"; color: Theme.zone3 }
        }
    }

    Section {
        title: "Extensions"
        Column {
            spacing: 4
            BodyM { color: Theme.white; text: "timeString(3725) = " + Extensions.timeString(3725) + "   timeString(59) = " + Extensions.timeString(59) }
            BodyM { color: Theme.white; text: "Comillas(125) = " + Extensions.timeStringMinutesAndSecondsComillas(125) }
            BodyM { color: Theme.white; text: "wordCapitalized(\"hELLO wORLD 3rd place\") = " + Extensions.wordCapitalized("hELLO wORLD 3rd place") }
            BodyM { color: Theme.white; text: "firstCapitalized(\"  hELLO WORLD\") = " + Extensions.firstCapitalized("  hELLO WORLD") }
            BodyM { color: Theme.white; text: "stringDate(2024-03-05 15:04 UTC) = " + Extensions.stringDate(new Date(Date.UTC(2024, 2, 5, 15, 4))) }
            BodyM { color: Theme.white; text: "email valid: " + TextValidator.validate("rider.one+x@mail.example.com", TextValidator.Email).isValid
                                            + ", password \"abc\": " + Localization.localized(TextValidator.validate("abc", TextValidator.PasswordVexlo).message) }
        }
    }
}
