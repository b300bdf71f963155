#pragma once

#include <concepts>
#include <string>

#include "Foundation/Locale.h"
#include "Foundation/NumberFormatter.h"

/// Number texts of the workout fields and summaries, through ICU in the given locale (by
/// default the process's current one). A new formatter is made for every call.
/// Thread contract: pure functions; any thread.
namespace VexloDomain::NumberFormatting {

/// `value` with `minimumIntegerDigits` (zero-filled) and between `minimumFractionDigits` and
/// `maximumFractionDigits` fraction digits (halves to even), the locale's decimal separator and
/// no grouping, padded with spaces at the front to `formatWidth`. Every integer digit is kept:
/// `maximumIntegerDigits` never cuts a number short (1034 W reads 1034). With no fraction digits
/// the value is first rounded halves away from zero (7.5 reads 08 with two integer digits).
/// When the formatter gives no text: `minimumIntegerDigits` zeros.
std::string formatNumber(float value, int formatWidth, int minimumIntegerDigits, int maximumIntegerDigits,
                         int minimumFractionDigits, int maximumFractionDigits,
                         const Foundation::Locale& locale = Foundation::Locale::current());

/// Training stress and intensity factor: width 2, 1 to 2 integer digits, exactly two fraction
/// digits (0.5 reads 0.50, or 0,50 where the comma is the separator; 128 reads 128.00).
std::string formatTwoDecimals(float value, const Foundation::Locale& locale = Foundation::Locale::current());

/// Decimal style with grouping, at most two fraction digits, rounding toward negative infinity
/// (1.239 reads 1.23, -1.231 reads -1.24).
Foundation::NumberFormatter decimalTwoDigits(const Foundation::Locale& locale = Foundation::Locale::current());
/// Plain whole numbers without grouping, halves away from zero (72.5 reads 73).
Foundation::NumberFormatter roundedInteger(const Foundation::Locale& locale = Foundation::Locale::current());

/// Where `value` lies between `min` and `max`, on 0 to `scale`: clamped to that span, and 0 when
/// `max` is 0, `max` equals `min` or the result is not a number.
template <std::floating_point T>
T scaledPosition(T value, T min, T max, T scale)
{
    if (max == T{0} || max == min) {
        return T{0};
    }
    const T position = (value - min) / (max - min) * scale;
    if (position > scale) {
        return scale;
    }
    if (position < T{0} || position != position) {
        return T{0};
    }
    return position;
}

} // namespace VexloDomain::NumberFormatting
