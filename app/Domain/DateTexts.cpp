/*
 * Turns moments into texts by setting up a new formatter for the caller's locale and time zone,
 * giving it a pattern or styles, and rendering once. No formatter is shared, so calls hold no
 * common state. Comparing months goes through a calendar instead of through text.
 */
#include "Domain/DateTexts.h"

#include <chrono>

#include "Foundation/Calendar.h"
#include "Foundation/DateFormatter.h"

namespace VexloDomain::DateTexts {

namespace {

Foundation::DateFormatter formatter(const Foundation::Locale& locale, const Foundation::TimeZone& timeZone)
{
    Foundation::DateFormatter result;
    result.locale = locale;
    result.timeZone = timeZone;
    return result;
}

// The pattern fixes field order and separators whatever the locale, unlike the style-based
// functions, where the locale decides both.
std::string withPattern(Date date, const char* pattern, const Foundation::Locale& locale,
                        const Foundation::TimeZone& timeZone)
{
    auto format = formatter(locale, timeZone);
    format.dateFormat = pattern;
    return format.string(date);
}

} // namespace

std::string formatDayMonthYear(std::int64_t secondsSince1970, const Foundation::Locale& locale,
                               const Foundation::TimeZone& timeZone)
{
    // The count must be in seconds: 86400 gives 02/01/1970 in UTC.
    return withPattern(Date(std::chrono::seconds(secondsSince1970)), "dd/MM/yyyy", locale, timeZone);
}

std::string mediumDateString(Date date, const Foundation::Locale& locale, const Foundation::TimeZone& timeZone)
{
    auto format = formatter(locale, timeZone);
    // The time style is not set here, so a text without a time rests on the formatter's default.
    format.dateStyle = Foundation::DateFormatterStyle::mediumStyle;
    return format.string(date);
}

std::string mediumDateTimeString(Date date, const Foundation::Locale& locale, const Foundation::TimeZone& timeZone)
{
    auto format = formatter(locale, timeZone);
    format.dateStyle = Foundation::DateFormatterStyle::mediumStyle;
    format.timeStyle = Foundation::DateFormatterStyle::shortStyle;
    return format.string(date);
}

std::string dayMonthTimeString(Date date, const Foundation::Locale& locale, const Foundation::TimeZone& timeZone)
{
    return withPattern(date, "dd/MM, HH:mm", locale, timeZone);
}

std::string monthYearString(Date date, const Foundation::Locale& locale, const Foundation::TimeZone& timeZone)
{
    return withPattern(date, "MM yyyy", locale, timeZone);
}

std::int64_t millisecondsSince1970(Date date)
{
    return Foundation::millisecondsSince1970(date);
}

bool isSameMonth(Date date, Date other, const Foundation::Locale& locale, const Foundation::TimeZone& timeZone)
{
    const Foundation::Calendar calendar(locale, timeZone);
    // The year is compared too, or December 2025 would match December 2026. The time zone can
    // decide the answer: 31 January 23:30 and 1 February 00:10 UTC are different months in UTC but
    // both February in Tokyo.
    return calendar.component(Foundation::CalendarComponent::year, date) ==
               calendar.component(Foundation::CalendarComponent::year, other) &&
           calendar.component(Foundation::CalendarComponent::month, date) ==
               calendar.component(Foundation::CalendarComponent::month, other);
}

} // namespace VexloDomain::DateTexts
