#pragma once

#include <optional>
#include <string>

#include "Foundation/FoundationExport.h"
#include "Foundation/Locale.h"

namespace Foundation {

/// How a number is cut to the digits shown.
enum class NumberRoundingMode {
    ceiling,  ///< toward positive infinity
    floor,    ///< toward negative infinity
    down,     ///< toward zero
    up,       ///< away from zero
    halfEven, ///< to nearest, ties to the even digit (the default)
    halfDown, ///< to nearest, ties toward zero
    halfUp,   ///< to nearest, ties away from zero
};

/// none: plain digits, no grouping, no fraction digits unless set; decimal: the locale's
/// grouping, up to 3 fraction digits unless set.
enum class NumberFormatterStyle { none, decimal };

/// Where padding goes when the text is shorter than `formatWidth`.
enum class NumberPadPosition { beforePrefix, afterPrefix, beforeSuffix, afterSuffix };

/// Locale-aware number text through ICU. Its settings and rules, which the program's texts rely on:
/// - the style gives defaults only; a digit count or grouping set explicitly survives a later
///   change of style;
/// - integer digits beyond `maximumIntegerDigits` are dropped from the left (1234 with at most 3
///   shows 234); missing ones up to `minimumIntegerDigits` are zero-filled;
/// - fraction digits are rounded by `roundingMode` on the decimal value as written (1.005 is
///   1.005, not the binary double just below);
/// - a text shorter than `formatWidth` is padded with `paddingCharacter` at `paddingPosition`.
/// Thread contract: a value type; a const instance may be shared.
class FOUNDATION_EXPORT NumberFormatter {
public:
    explicit NumberFormatter(Locale locale = Locale::current()) : m_locale(std::move(locale)) {}

    const Locale& locale() const { return m_locale; }
    void setLocale(Locale locale) { m_locale = std::move(locale); }

    NumberFormatterStyle numberStyle() const { return m_style; }
    void setNumberStyle(NumberFormatterStyle style) { m_style = style; }

    int minimumIntegerDigits() const { return m_minimumIntegerDigits.value_or(1); }
    void setMinimumIntegerDigits(int digits) { m_minimumIntegerDigits = digits; }
    int maximumIntegerDigits() const { return m_maximumIntegerDigits.value_or(42); }
    void setMaximumIntegerDigits(int digits) { m_maximumIntegerDigits = digits; }
    int minimumFractionDigits() const { return m_minimumFractionDigits.value_or(0); }
    void setMinimumFractionDigits(int digits) { m_minimumFractionDigits = digits; }
    int maximumFractionDigits() const
    {
        return m_maximumFractionDigits.value_or(m_style == NumberFormatterStyle::none ? 0 : 3);
    }
    void setMaximumFractionDigits(int digits) { m_maximumFractionDigits = digits; }

    bool usesGroupingSeparator() const { return m_usesGrouping.value_or(m_style == NumberFormatterStyle::decimal); }
    void setUsesGroupingSeparator(bool uses) { m_usesGrouping = uses; }

    NumberRoundingMode roundingMode() const { return m_roundingMode; }
    void setRoundingMode(NumberRoundingMode mode) { m_roundingMode = mode; }

    /// 0: no padding.
    int formatWidth() const { return m_formatWidth; }
    void setFormatWidth(int width) { m_formatWidth = width; }
    /// One character (UTF-8); a space by default.
    const std::string& paddingCharacter() const { return m_paddingCharacter; }
    void setPaddingCharacter(std::string character) { m_paddingCharacter = std::move(character); }
    NumberPadPosition paddingPosition() const { return m_paddingPosition; }
    void setPaddingPosition(NumberPadPosition position) { m_paddingPosition = position; }

    /// The text of the number; none when ICU cannot format it with these settings (NaN and
    /// infinities are written as the locale writes them).
    std::optional<std::string> string(double number) const;

private:
    Locale m_locale;
    NumberFormatterStyle m_style = NumberFormatterStyle::none;
    std::optional<int> m_minimumIntegerDigits;
    std::optional<int> m_maximumIntegerDigits;
    std::optional<int> m_minimumFractionDigits;
    std::optional<int> m_maximumFractionDigits;
    std::optional<bool> m_usesGrouping;
    NumberRoundingMode m_roundingMode = NumberRoundingMode::halfEven;
    int m_formatWidth = 0;
    std::string m_paddingCharacter = " ";
    NumberPadPosition m_paddingPosition = NumberPadPosition::beforePrefix;
};

} // namespace Foundation
