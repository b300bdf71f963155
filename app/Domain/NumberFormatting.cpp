/*
 * Sets up locale-aware number formatters from scratch on each call. formatNumber turns a value
 * into finished text and formatTwoDecimals is a fixed call of it, while the other two functions
 * hand a configured formatter to the caller.
 */
#include "Domain/NumberFormatting.h"

#include <algorithm>
#include <cmath>

namespace VexloDomain::NumberFormatting {

std::string formatNumber(float value, int formatWidth, int minimumIntegerDigits, int /*maximumIntegerDigits*/,
                         int minimumFractionDigits, int maximumFractionDigits, const Foundation::Locale& locale)
{
    // maximumIntegerDigits is left at the formatter's default: it would drop leading digits.
    Foundation::NumberFormatter formatter(locale);
    formatter.setMinimumIntegerDigits(minimumIntegerDigits);
    formatter.setMaximumFractionDigits(maximumFractionDigits);
    formatter.setMinimumFractionDigits(minimumFractionDigits);
    formatter.setFormatWidth(formatWidth);
    formatter.setNumberStyle(Foundation::NumberFormatterStyle::decimal);
    formatter.setUsesGroupingSeparator(false);
    double number = value;
    // Rounding here settles halves before the formatter sees them, which would send them to even:
    // 6.5 becomes 7, not 6.
    if (minimumFractionDigits <= 0) {
        number = std::round(number);
    }
    if (auto text = formatter.string(number)) {
        return *text;
    }
    // The clamp keeps a negative digit count from becoming a huge size in the cast; 2 gives 00,
    // and 0 or less gives empty text.
    return std::string(static_cast<std::size_t>(std::max(minimumIntegerDigits, 0)), '0');
}

std::string formatTwoDecimals(float value, const Foundation::Locale& locale)
{
    // Width 2 adds no padding to a finite value, as the shortest text, such as 0.50, already has
    // four characters.
    return formatNumber(value, 2, 1, 2, 2, 2, locale);
}

Foundation::NumberFormatter decimalTwoDigits(const Foundation::Locale& locale)
{
    Foundation::NumberFormatter formatter(locale);
    formatter.setNumberStyle(Foundation::NumberFormatterStyle::decimal);
    formatter.setMaximumFractionDigits(2);
    formatter.setRoundingMode(Foundation::NumberRoundingMode::floor);
    return formatter;
}

Foundation::NumberFormatter roundedInteger(const Foundation::Locale& locale)
{
    Foundation::NumberFormatter formatter(locale);
    formatter.setNumberStyle(Foundation::NumberFormatterStyle::none);
    formatter.setMaximumFractionDigits(0);
    formatter.setRoundingMode(Foundation::NumberRoundingMode::halfUp);
    return formatter;
}

} // namespace VexloDomain::NumberFormatting
