/*
 * Turns a number into localized text with a new ICU decimal formatter for each call. The
 * formatter's settings are copied onto the ICU object, with rounding and padding translated by two
 * helpers, and the result is returned as UTF-8. An ICU failure gives no value.
 */
#include "Foundation/NumberFormatter.h"

#include <memory>

#include <unicode/decimfmt.h>
#include <unicode/numfmt.h>

#include "IcuText.h"

namespace Foundation {

namespace {

// The modes differ most below zero. With no fraction digits, -1.5 becomes -1 under ceiling and
// down, but -2 under floor and up. The half modes part only at ties: 2.5 becomes 2 under halfEven
// and halfDown, and 3 under halfUp.
icu::DecimalFormat::ERoundingMode icuRounding(NumberRoundingMode mode)
{
    switch (mode) {
    case NumberRoundingMode::ceiling:
        return icu::DecimalFormat::kRoundCeiling;
    case NumberRoundingMode::floor:
        return icu::DecimalFormat::kRoundFloor;
    case NumberRoundingMode::down:
        return icu::DecimalFormat::kRoundDown;
    case NumberRoundingMode::up:
        return icu::DecimalFormat::kRoundUp;
    case NumberRoundingMode::halfEven:
        return icu::DecimalFormat::kRoundHalfEven;
    case NumberRoundingMode::halfDown:
        return icu::DecimalFormat::kRoundHalfDown;
    case NumberRoundingMode::halfUp:
        return icu::DecimalFormat::kRoundHalfUp;
    }
    return icu::DecimalFormat::kRoundHalfEven;
}

icu::DecimalFormat::EPadPosition icuPadPosition(NumberPadPosition position)
{
    switch (position) {
    case NumberPadPosition::beforePrefix:
        return icu::DecimalFormat::kPadBeforePrefix;
    case NumberPadPosition::afterPrefix:
        return icu::DecimalFormat::kPadAfterPrefix;
    case NumberPadPosition::beforeSuffix:
        return icu::DecimalFormat::kPadBeforeSuffix;
    case NumberPadPosition::afterSuffix:
        return icu::DecimalFormat::kPadAfterSuffix;
    }
    return icu::DecimalFormat::kPadBeforePrefix;
}

} // namespace

std::optional<std::string> NumberFormatter::string(double number) const
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> created(
        icu::NumberFormat::createInstance(icu::Locale(m_locale.identifier().c_str()), UNUM_DECIMAL, status));
    // Rounding mode and padding are set through DecimalFormat, so another kind of formatter is
    // refused. The cast of a null pointer gives null, which the same test catches.
    auto* format = dynamic_cast<icu::DecimalFormat*>(created.get());
    if (U_FAILURE(status) || format == nullptr) {
        return std::nullopt;
    }
    // Each maximum goes before its minimum because ICU raises a maximum that is below a new
    // minimum. With a maximum of 2 and a minimum of 4, the result is 4 for both.
    format->setMaximumIntegerDigits(maximumIntegerDigits());
    format->setMinimumIntegerDigits(minimumIntegerDigits());
    format->setMaximumFractionDigits(maximumFractionDigits());
    format->setMinimumFractionDigits(minimumFractionDigits());
    format->setGroupingUsed(usesGroupingSeparator());
    format->setRoundingMode(icuRounding(m_roundingMode));
    if (m_formatWidth > 0) {
        const icu::UnicodeString pad = detail::toUnicode(m_paddingCharacter);
        // Takes the first whole code point, which may be two UTF-16 units, so a surrogate pair is
        // not split. An empty padding text pads with spaces.
        format->setPadCharacter(pad.isEmpty() ? icu::UnicodeString(u' ') : pad.tempSubString(0, pad.moveIndex32(0, 1)));
        format->setPadPosition(icuPadPosition(m_paddingPosition));
        format->setFormatWidth(m_formatWidth);
    }
    icu::UnicodeString text;
    icu::FieldPosition position;
    format->format(number, text, position, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return detail::toUtf8(text);
}

} // namespace Foundation
