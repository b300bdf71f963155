#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "VexloDezedozUI/VexloButtonStyle.h"

/// One button look resolved for QML (a value type): the title font and colours, the background
/// (normal and pressed) and the border colour.
class VexloButtonLook {
    Q_GADGET
    QML_VALUE_TYPE(vexloButtonLook)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(bool isSelected READ isSelected CONSTANT)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor CONSTANT)
    Q_PROPERTY(QColor backgroundColorHighlighted READ backgroundColorHighlighted CONSTANT)
    Q_PROPERTY(QColor borderColor READ borderColor CONSTANT)
    Q_PROPERTY(bool roundCornered READ roundCornered CONSTANT)
    Q_PROPERTY(QColor textColor READ textColor CONSTANT)
    Q_PROPERTY(QColor textColorHighlighted READ textColorHighlighted CONSTANT)
    Q_PROPERTY(QFont textFont READ textFont CONSTANT)

public:
    VexloButtonLook();
    explicit VexloButtonLook(const VexloDezedozUI::VexloButtonStyle& style);

    [[nodiscard]] QString kind() const { return m_kind; }
    [[nodiscard]] bool isSelected() const { return m_isSelected; }
    [[nodiscard]] QColor backgroundColor() const { return m_backgroundColor; }
    [[nodiscard]] QColor backgroundColorHighlighted() const { return m_backgroundColorHighlighted; }
    [[nodiscard]] QColor borderColor() const { return m_borderColor; }
    [[nodiscard]] bool roundCornered() const { return true; }
    [[nodiscard]] QColor textColor() const { return m_textColor; }
    [[nodiscard]] QColor textColorHighlighted() const { return m_textColorHighlighted; }
    [[nodiscard]] QFont textFont() const { return m_textFont; }

    void setTextFont(const QFont& font) { m_textFont = font; }

    friend bool operator==(const VexloButtonLook&, const VexloButtonLook&) = default;

private:
    QString m_kind;
    bool m_isSelected = false;
    QColor m_backgroundColor;
    QColor m_backgroundColorHighlighted;
    QColor m_borderColor;
    QColor m_textColor;
    QColor m_textColorHighlighted;
    QFont m_textFont;
};

/// The ten looks for QML: `ButtonLooks.primary`, `ButtonLooks.filter(selected)`,
/// `ButtonLooks.outline(color, contentColor, font)`, `ButtonLooks.solid(color, contentColor, font)`.
/// Thread contract: GUI thread (created by the QML engine).
class ButtonLooks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(VexloButtonLook primary READ primary CONSTANT)
    Q_PROPERTY(VexloButtonLook secondary READ secondary CONSTANT)
    Q_PROPERTY(VexloButtonLook tertiary READ tertiary CONSTANT)
    Q_PROPERTY(VexloButtonLook outlineBlack READ outlineBlack CONSTANT)
    Q_PROPERTY(VexloButtonLook outlineWhite READ outlineWhite CONSTANT)
    Q_PROPERTY(VexloButtonLook outlineRed READ outlineRed CONSTANT)
    Q_PROPERTY(VexloButtonLook outlinePrimary READ outlinePrimary CONSTANT)

public:
    explicit ButtonLooks(QObject* parent = nullptr);

    [[nodiscard]] VexloButtonLook primary() const;
    [[nodiscard]] VexloButtonLook secondary() const;
    [[nodiscard]] VexloButtonLook tertiary() const;
    [[nodiscard]] VexloButtonLook outlineBlack() const;
    [[nodiscard]] VexloButtonLook outlineWhite() const;
    [[nodiscard]] VexloButtonLook outlineRed() const;
    [[nodiscard]] VexloButtonLook outlinePrimary() const;

    Q_INVOKABLE [[nodiscard]] VexloButtonLook filter(bool isSelected) const;
    Q_INVOKABLE [[nodiscard]] VexloButtonLook outline(const QColor& color, const QColor& contentColor,
                                                      const QFont& textFont) const;
    Q_INVOKABLE [[nodiscard]] VexloButtonLook solid(const QColor& color, const QColor& contentColor,
                                                    const QFont& textFont) const;
    /// The solid look with the body-large title font, as the solid shortcut draws it.
    Q_INVOKABLE [[nodiscard]] VexloButtonLook solidStyle(const QColor& color, const QColor& contentColor) const;
};
