#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The theme colours for QML: `Theme.primaryVexlo`, `Theme.color("secondary40")`,
/// `Theme.colorHighlighted("primary80")`, `Theme.zone(2)`, `Theme.opacity(c, 0.3)`.
/// Thread contract: GUI thread (created by the QML engine).
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor primaryVexlo READ primaryVexlo CONSTANT)
    Q_PROPERTY(QColor primary80 READ primary80 CONSTANT)
    Q_PROPERTY(QColor secondaryVexlo READ secondaryVexlo CONSTANT)
    Q_PROPERTY(QColor secondary80 READ secondary80 CONSTANT)
    Q_PROPERTY(QColor secondary60 READ secondary60 CONSTANT)
    Q_PROPERTY(QColor secondary40 READ secondary40 CONSTANT)
    Q_PROPERTY(QColor secondary20 READ secondary20 CONSTANT)
    Q_PROPERTY(QColor secondary10 READ secondary10 CONSTANT)
    Q_PROPERTY(QColor secondaryAlpha80 READ secondaryAlpha80 CONSTANT)
    Q_PROPERTY(QColor secondaryAlpha60 READ secondaryAlpha60 CONSTANT)
    Q_PROPERTY(QColor secondaryAlpha40 READ secondaryAlpha40 CONSTANT)
    Q_PROPERTY(QColor secondaryAlpha20 READ secondaryAlpha20 CONSTANT)
    Q_PROPERTY(QColor secondaryAlpha10 READ secondaryAlpha10 CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor genericErrorColor READ error CONSTANT)
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor zone1 READ zone1 CONSTANT)
    Q_PROPERTY(QColor zone2 READ zone2 CONSTANT)
    Q_PROPERTY(QColor zone3 READ zone3 CONSTANT)
    Q_PROPERTY(QColor zone4 READ zone4 CONSTANT)
    Q_PROPERTY(QColor zone5 READ zone5 CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor black READ black CONSTANT)
    Q_PROPERTY(QColor clear READ clear CONSTANT)
    Q_PROPERTY(QColor captionText READ captionText CONSTANT)
    Q_PROPERTY(QColor mutedText READ mutedText CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor segmentFill READ segmentFill CONSTANT)
    Q_PROPERTY(QColor segmentLine READ segmentLine CONSTANT)
    Q_PROPERTY(QColor descriptionFill READ descriptionFill CONSTANT)
    Q_PROPERTY(QColor launchFrameInk READ launchFrameInk CONSTANT)

public:
    explicit Theme(QObject* parent = nullptr);

    [[nodiscard]] QColor primaryVexlo() const { return named("primary"); }
    [[nodiscard]] QColor primary80() const { return named("primary80"); }
    [[nodiscard]] QColor secondaryVexlo() const { return named("secondary"); }
    [[nodiscard]] QColor secondary80() const { return named("secondary80"); }
    [[nodiscard]] QColor secondary60() const { return named("secondary60"); }
    [[nodiscard]] QColor secondary40() const { return named("secondary40"); }
    [[nodiscard]] QColor secondary20() const { return named("secondary20"); }
    [[nodiscard]] QColor secondary10() const { return named("secondary10"); }
    [[nodiscard]] QColor secondaryAlpha80() const { return named("secondaryAlpha80"); }
    [[nodiscard]] QColor secondaryAlpha60() const { return named("secondaryAlpha60"); }
    [[nodiscard]] QColor secondaryAlpha40() const { return named("secondaryAlpha40"); }
    [[nodiscard]] QColor secondaryAlpha20() const { return named("secondaryAlpha20"); }
    [[nodiscard]] QColor secondaryAlpha10() const { return named("secondaryAlpha10"); }
    [[nodiscard]] QColor error() const { return named("error"); }
    [[nodiscard]] QColor success() const { return named("success"); }
    [[nodiscard]] QColor background() const { return named("background"); }
    [[nodiscard]] QColor zone1() const { return named("zone1"); }
    [[nodiscard]] QColor zone2() const { return named("zone2"); }
    [[nodiscard]] QColor zone3() const { return named("zone3"); }
    [[nodiscard]] QColor zone4() const { return named("zone4"); }
    [[nodiscard]] QColor zone5() const { return named("zone5"); }
    [[nodiscard]] QColor white() const { return QColor(255, 255, 255); }
    [[nodiscard]] QColor black() const { return QColor(0, 0, 0); }
    [[nodiscard]] QColor clear() const { return QColor(0, 0, 0, 0); }
    /// Captions and secondary figures over the dark ground: white at 60 %.
    [[nodiscard]] QColor captionText() const { return QColor::fromRgbF(1, 1, 1, 0.6F); }
    /// Texts and lines that stand back on either ground (a goal beside its figure): mid grey.
    [[nodiscard]] QColor mutedText() const { return QColor(128, 128, 128); }
    /// What lies under a modal layer or behind text over a picture: black at 50 %.
    [[nodiscard]] QColor scrim() const { return QColor::fromRgbF(0, 0, 0, 0.5F); }
    /// A light segmented control's unselected segment and its border and separator.
    [[nodiscard]] QColor segmentFill() const { return QColor(0xe3, 0xe3, 0xe8); }
    [[nodiscard]] QColor segmentLine() const { return QColor(0xc7, 0xc7, 0xcc); }
    /// The ground behind a class's description: a system grey at 30 %.
    [[nodiscard]] QColor descriptionFill() const { return QColor::fromRgbF(0.56F, 0.56F, 0.58F, 0.3F); }
    /// The launch frames' ink multiplied over the primary ground, where the ink covers.
    [[nodiscard]] QColor launchFrameInk() const;

    /// The colour of an asset name; a name without an asset gives a transparent colour.
    Q_INVOKABLE [[nodiscard]] QColor color(const QString& assetName) const;
    /// The "HighLighted" variant of a palette name.
    Q_INVOKABLE [[nodiscard]] QColor colorHighlighted(const QString& paletteName) const;
    /// The colour of zone index 0...4 (zone1...zone5); transparent outside.
    Q_INVOKABLE [[nodiscard]] QColor zone(int index) const;
    /// The colour of a screen's state tint, whose enums list neutral, success and error in that
    /// order: `success` for 1, `error` for 2, `neutral` for any other value.
    Q_INVOKABLE [[nodiscard]] QColor tint(int tint, const QColor& neutral) const;
    /// `color` with its opacity multiplied by `factor`.
    Q_INVOKABLE [[nodiscard]] QColor opacity(const QColor& color, double factor) const;
    /// Whether a name is one of the 21 palette names.
    Q_INVOKABLE [[nodiscard]] bool isPaletteName(const QString& name) const;

private:
    [[nodiscard]] static QColor named(const char* name);
};
