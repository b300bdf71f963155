/*
 * Formats dates as text and parses text into dates through an ICU formatter that makeFormat builds
 * anew for each call from the public settings. A changed setting thus takes effect at the next
 * call. When no formatter can be built, formatting gives empty text and parsing gives none.
 */
#include "Foundation/DateFormatter.h"

#include <memory>

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>

#include "IcuDate.h"
#include "IcuText.h"

namespace Foundation {

namespace {

icu::DateFormat::EStyle icuStyle(DateFormatterStyle style)
{
    switch (style) {
    case DateFormatterStyle::none:
        return icu::DateFormat::kNone;
    case DateFormatterStyle::shortStyle:
        return icu::DateFormat::kShort;
    case DateFormatterStyle::mediumStyle:
        return icu::DateFormat::kMedium;
    case DateFormatterStyle::longStyle:
        return icu::DateFormat::kLong;
    case DateFormatterStyle::fullStyle:
        return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

std::unique_ptr<icu::DateFormat> makeFormat(const DateFormatter& formatter)
{
    const icu::Locale locale(formatter.locale.identifier().c_str());
    std::unique_ptr<icu::DateFormat> format;
    // A pattern takes precedence, and the two styles are then ignored.
    if (formatter.dateFormat) {
        UErrorCode status = U_ZERO_ERROR;
        format = std::make_unique<icu::SimpleDateFormat>(detail::toUnicode(*formatter.dateFormat), locale, status);
        if (U_FAILURE(status)) {
            return nullptr;
        }
    } else {
        if (formatter.dateStyle == DateFormatterStyle::none && formatter.timeStyle == DateFormatterStyle::none) {
            return nullptr;
        }
        format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(formatter.dateStyle),
                                                             icuStyle(formatter.timeStyle), locale));
        if (!format) {
            return nullptr;
        }
    }
    // Both branches end here so that the zone applies to patterns and styles alike; the format
    // adopts the released object.
    format->adoptTimeZone(detail::makeIcuTimeZone(formatter.timeZone).release());
    return format;
}

} // namespace

std::string DateFormatter::string(Date date) const
{
    const auto format = makeFormat(*this);
    if (!format) {
        return {};
    }
    icu::UnicodeString text;
    format->format(detail::toUDate(date), text);
    return detail::toUtf8(text);
}

std::optional<Date> DateFormatter::date(std::string_view text) const
{
    const auto format = makeFormat(*this);
    if (!format) {
        return std::nullopt;
    }
    // Strict parsing rejects a date such as 30 February instead of rolling it over.
    format->setLenient(false);
    const icu::UnicodeString input = detail::toUnicode(text);
    icu::ParsePosition position(0);
    const UDate parsed = format->parse(input, position);
    // The whole text must be consumed: with the pattern yyyy-MM-dd, "2024-05-01x" stops at index
    // 10 of 11 and gives none.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) {
        return std::nullopt;
    }
    return detail::fromUDate(parsed);
}

} // namespace Foundation
