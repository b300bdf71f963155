#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The type scale for QML: `Fonts.bodyM`, `Fonts.gothic(18)`, `Fonts.textStyle(Fonts.HeadingS)`.
/// Creating it registers the kit's font files once per process.
/// Thread contract: GUI thread (created by the QML engine).
class Fonts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QFont headingXXL READ headingXXL CONSTANT)
    Q_PROPERTY(QFont headingXL READ headingXL CONSTANT)
    Q_PROPERTY(QFont headingL READ headingL CONSTANT)
    Q_PROPERTY(QFont headingM READ headingM CONSTANT)
    Q_PROPERTY(QFont headingS READ headingS CONSTANT)
    Q_PROPERTY(QFont headingXS READ headingXS CONSTANT)
    Q_PROPERTY(QFont heading2XS READ heading2XS CONSTANT)
    Q_PROPERTY(QFont heading3XS READ heading3XS CONSTANT)
    Q_PROPERTY(QFont bodyXS READ bodyXS CONSTANT)
    Q_PROPERTY(QFont bodyS READ bodyS CONSTANT)
    Q_PROPERTY(QFont bodyM READ bodyM CONSTANT)
    Q_PROPERTY(QFont bodyL READ bodyL CONSTANT)
    Q_PROPERTY(QFont bodyXL READ bodyXL CONSTANT)
    Q_PROPERTY(QFont gothicMegaBig READ gothicMegaBig CONSTANT)
    Q_PROPERTY(QFont gothicXLTitle READ gothicXLTitle CONSTANT)
    Q_PROPERTY(QFont gothicLargeTitle READ gothicLargeTitle CONSTANT)
    Q_PROPERTY(QFont gothicTitle READ gothicTitle CONSTANT)
    Q_PROPERTY(QFont gothicHeadline READ gothicHeadline CONSTANT)
    Q_PROPERTY(QFont gothicHSubheadline READ gothicHSubheadline CONSTANT)
    Q_PROPERTY(QFont systemXLTitle READ systemXLTitle CONSTANT)
    Q_PROPERTY(QFont systemLargeTitle READ systemLargeTitle CONSTANT)
    Q_PROPERTY(QFont systemTitle READ systemTitle CONSTANT)
    Q_PROPERTY(QFont systemHeadline READ systemHeadline CONSTANT)
    Q_PROPERTY(QFont systemSubheadline READ systemSubheadline CONSTANT)
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    enum TextStyle {
        BodyXS,
        BodyS,
        BodyM,
        BodyL,
        BodyXL,
        Heading3XS,
        Heading2XS,
        HeadingXS,
        HeadingS,
        HeadingM,
        HeadingL,
        HeadingXL,
        HeadingXXL
    };
    Q_ENUM(TextStyle)

    explicit Fonts(QObject* parent = nullptr);

    [[nodiscard]] QFont headingXXL() const { return named(0); }
    [[nodiscard]] QFont headingXL() const { return named(1); }
    [[nodiscard]] QFont headingL() const { return named(2); }
    [[nodiscard]] QFont headingM() const { return named(3); }
    [[nodiscard]] QFont headingS() const { return named(4); }
    [[nodiscard]] QFont headingXS() const { return named(5); }
    [[nodiscard]] QFont heading2XS() const { return named(6); }
    [[nodiscard]] QFont heading3XS() const { return named(7); }
    [[nodiscard]] QFont bodyXS() const { return named(8); }
    [[nodiscard]] QFont bodyS() const { return named(9); }
    [[nodiscard]] QFont bodyM() const { return named(10); }
    [[nodiscard]] QFont bodyL() const { return named(11); }
    [[nodiscard]] QFont bodyXL() const { return named(12); }
    [[nodiscard]] QFont gothicMegaBig() const { return named(13); }
    [[nodiscard]] QFont gothicXLTitle() const { return named(14); }
    [[nodiscard]] QFont gothicLargeTitle() const { return named(15); }
    [[nodiscard]] QFont gothicTitle() const { return named(16); }
    [[nodiscard]] QFont gothicHeadline() const { return named(17); }
    [[nodiscard]] QFont gothicHSubheadline() const { return named(18); }
    [[nodiscard]] QFont systemXLTitle() const { return named(19); }
    [[nodiscard]] QFont systemLargeTitle() const { return named(20); }
    [[nodiscard]] QFont systemTitle() const { return named(21); }
    [[nodiscard]] QFont systemHeadline() const { return named(22); }
    [[nodiscard]] QFont systemSubheadline() const { return named(23); }
    [[nodiscard]] QString family() const;

    /// The heading family at `size` points.
    Q_INVOKABLE [[nodiscard]] QFont gothic(double size) const;
    /// The body family at `size` points.
    Q_INVOKABLE [[nodiscard]] QFont grotesk(double size) const;
    /// The font of a text style.
    Q_INVOKABLE [[nodiscard]] QFont textStyle(int style) const;

private:
    [[nodiscard]] static QFont named(int index);
};
