#include "VexloDezedozUI/DateExtensions.h"

#include <algorithm>
#include <memory>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "IcuText.h"

namespace VexloDezedozUI {
namespace {

std::string format(Date date, icu::DateFormat::EStyle dateStyle, icu::DateFormat::EStyle timeStyle,
                   std::string_view localeId, std::string_view timeZoneId)
{
    const icu::Locale locale =
        localeId.empty() ? icu::Locale::getDefault() : icu::Locale::createFromName(std::string(localeId).c_str());
    std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, locale));
    if (!formatter) {
        return {};
    }
    if (!timeZoneId.empty()) {
        formatter->adoptTimeZone(icu::TimeZone::createTimeZone(detail::fromUtf8(timeZoneId)));
    }
    const auto milliseconds = std::chrono::duration<double, std::milli>(date.time_since_epoch()).count();
    icu::UnicodeString text;
    formatter->format(milliseconds, text);
    return detail::toUtf8(text);
}

} // namespace

std::string stringDateMediumStyle(Date date, std::string_view localeId, std::string_view timeZoneId)
{
    return format(date, icu::DateFormat::kMedium, icu::DateFormat::kNone, localeId, timeZoneId);
}

std::string stringDate(Date date, std::string_view localeId, std::string_view timeZoneId)
{
    return format(date, icu::DateFormat::kMedium, icu::DateFormat::kShort, localeId, timeZoneId);
}

std::int64_t millisecondsSince1970(Date date)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
}

Date dateFromMilliseconds(std::int64_t milliseconds)
{
    // The clock counts nanoseconds; dates beyond its range (some 292 years) are clamped to it.
    constexpr std::int64_t limit = std::chrono::duration_cast<std::chrono::milliseconds>(Date::duration::max()).count();
    milliseconds = std::clamp(milliseconds, -limit, limit);
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::milliseconds(milliseconds)));
}

} // namespace VexloDezedozUI
