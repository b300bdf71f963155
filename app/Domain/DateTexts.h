#pragma once

#include <cstdint>
#include <string>

#include "Foundation/Dates.h"
#include "Foundation/Locale.h"
#include "Foundation/TimeZone.h"

/// Date texts for the screens and analytics, each through a new ICU formatter in the given
/// locale and time zone (by default the process's current ones), and two date helpers.
/// Thread contract: pure functions; any thread.
namespace VexloDomain::DateTexts {

using Foundation::Date;

/// "dd/MM/yyyy" of a moment given in seconds since 1970.
std::string formatDayMonthYear(std::int64_t secondsSince1970,
                               const Foundation::Locale& locale = Foundation::Locale::current(),
                               const Foundation::TimeZone& timeZone = Foundation::TimeZone::current());
/// The locale's medium date style, no time ("Dec 16, 2026").
std::string mediumDateString(Date date, const Foundation::Locale& locale = Foundation::Locale::current(),
                             const Foundation::TimeZone& timeZone = Foundation::TimeZone::current());
/// The medium date style with the short time style.
std::string mediumDateTimeString(Date date, const Foundation::Locale& locale = Foundation::Locale::current(),
                                 const Foundation::TimeZone& timeZone = Foundation::TimeZone::current());
/// "dd/MM, HH:mm" (24-hour clock).
std::string dayMonthTimeString(Date date, const Foundation::Locale& locale = Foundation::Locale::current(),
                               const Foundation::TimeZone& timeZone = Foundation::TimeZone::current());
/// "MM yyyy": the calendar year, so the last days of December stay in their own year.
std::string monthYearString(Date date, const Foundation::Locale& locale = Foundation::Locale::current(),
                            const Foundation::TimeZone& timeZone = Foundation::TimeZone::current());

/// Milliseconds since 1970, truncated toward zero.
std::int64_t millisecondsSince1970(Date date);
/// Whether both dates fall in the same year and month of the calendar.
bool isSameMonth(Date date, Date other, const Foundation::Locale& locale = Foundation::Locale::current(),
                 const Foundation::TimeZone& timeZone = Foundation::TimeZone::current());

} // namespace VexloDomain::DateTexts
