/*
 * Answers calendar questions for one locale and time zone by means of ICU's Gregorian calendar.
 * The constructor prepares a prototype calendar and the weekday and month names; later calls read
 * these or work on a clone of the prototype, so computations do not disturb one another. Months
 * and weekdays count from 1 on the outside, while ICU counts months from 0, and the conversion
 * happens here. ICU failures come back as nullopt, 0 or default values, not as exceptions.
 */
#include "Calendar/Calendar.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace VexloCalendar {

namespace {

icu::UnicodeString unicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// UDate is a double counting milliseconds since 1970, so the count passes unscaled; this relies on
// Date ticking in milliseconds.
UDate udate(Date date)
{
    return static_cast<UDate>(date.time_since_epoch().count());
}

Date fromUdate(UDate value)
{
    // Rounds to the nearest millisecond, where a plain cast would cut towards zero and shift
    // fractional times before 1970 forward.
    return Date(std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(value))));
}

} // namespace

struct Calendar::Impl {
    icu::Locale locale;
    std::unique_ptr<icu::Calendar> prototype;
    std::vector<std::string> shortWeekdays;
    std::vector<std::string> months;

    /// A calendar of its own for one computation: ICU calendars keep their last time.
    [[nodiscard]] std::unique_ptr<icu::Calendar> calendar() const
    {
        return std::unique_ptr<icu::Calendar>(prototype->clone());
    }
};

Calendar::Calendar(std::string_view localeId, std::string_view timeZoneId)
    : m_localeId(localeId), m_timeZoneId(timeZoneId)
{
    auto impl = std::make_shared<Impl>();
    impl->locale = icu::Locale(m_localeId.c_str());
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone. For an unknown identifier ICU supplies a zone that
    // behaves like GMT, not null.
    impl->prototype = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::createTimeZone(unicode(m_timeZoneId)),
                                                               impl->locale, status);
    // ICU calls do nothing when handed a failed status, so it is reset before the retry with GMT
    // and the root locale.
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        impl->prototype =
            std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), icu::Locale::getRoot(), status);
    }
    status = U_ZERO_ERROR;
    // Names come from the requested locale even if the calendar fell back. If this fails, both
    // name lists stay empty.
    const icu::DateFormatSymbols symbols(impl->locale, status);
    if (U_SUCCESS(status)) {
        std::int32_t count = 0;
        const auto* weekdays =
            symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
        // Index 0 is empty: ICU counts weekdays from 1 (Sunday).
        for (std::int32_t index = 1; index < count && index <= 7; ++index) {
            impl->shortWeekdays.push_back(utf8(weekdays[index]));
        }
        const auto* months = symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
        // Month names start at index 0 with January, unlike the weekdays above.
        for (std::int32_t index = 0; index < count && index < 12; ++index) {
            impl->months.push_back(utf8(months[index]));
        }
    }
    m_impl = std::move(impl);
}

Calendar Calendar::current()
{
    icu::UnicodeString zone;
    // createDefault() returns an object the caller owns. The zone and locale are read once, so
    // later changes of the defaults do not reach this Calendar.
    const std::unique_ptr<icu::TimeZone> defaultZone(icu::TimeZone::createDefault());
    defaultZone->getID(zone);
    return Calendar(icu::Locale::getDefault().getName(), utf8(zone));
}

int Calendar::firstWeekday() const
{
    UErrorCode status = U_ZERO_ERROR;
    const auto first = m_impl->prototype->getFirstDayOfWeek(status);
    // 1 is Sunday and 7 Saturday, as in ICU; a failure counts as Sunday.
    return U_SUCCESS(status) ? static_cast<int>(first) : 1;
}

std::vector<std::string> Calendar::shortWeekdaySymbols() const
{
    return m_impl->shortWeekdays;
}

std::vector<std::string> Calendar::monthSymbols() const
{
    return m_impl->months;
}

DateComponents Calendar::components(Date date) const
{
    auto calendar = m_impl->calendar();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(udate(date), status);
    DateComponents components;
    // The extended year runs on through zero without eras: 1 BC is 0. A failure in one call makes
    // the following ones do nothing, so one check at the end suffices.
    components.year = calendar->get(UCAL_EXTENDED_YEAR, status);
    components.month = calendar->get(UCAL_MONTH, status) + 1;
    components.day = calendar->get(UCAL_DATE, status);
    components.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    return U_SUCCESS(status) ? components : DateComponents{};
}

int Calendar::weekOfYear(Date date) const
{
    auto calendar = m_impl->calendar();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(udate(date), status);
    // Depends on the locale's first weekday and its minimum of days in the first week, so late
    // December can already be week 1.
    const auto week = calendar->get(UCAL_WEEK_OF_YEAR, status);
    return U_SUCCESS(status) ? week : 0;
}

std::optional<Date> Calendar::date(int year, int month, int day) const
{
    auto calendar = m_impl->calendar();
    // Clearing removes the time of day as well, so the result is midnight in this calendar's zone.
    // Values out of range roll over: 30 February 2024 gives 1 March 2024.
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, year);
    calendar->set(UCAL_MONTH, month - 1);
    calendar->set(UCAL_DATE, day);
    UErrorCode status = U_ZERO_ERROR;
    const auto time = calendar->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return fromUdate(time);
}

Date Calendar::startOfDay(Date date) const
{
    const auto parts = components(date);
    return this->date(parts.year, parts.month, parts.day).value_or(date);
}

std::optional<Date> Calendar::addingDays(int days, Date date) const
{
    // Adds calendar days, not 24-hour spans: the local time stays the same across a daylight
    // saving change.
    return adding(UCAL_DATE, days, date);
}

std::optional<Date> Calendar::addingYears(int years, Date date) const
{
    // The day is pinned to the month's length: 29 February 2024 plus one year gives 28 February
    // 2025.
    return adding(UCAL_EXTENDED_YEAR, years, date);
}

std::optional<Date> Calendar::adding(int field, int amount, Date date) const
{
    auto calendar = m_impl->calendar();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(udate(date), status);
    calendar->add(static_cast<UCalendarDateFields>(field), amount, status);
    const auto time = calendar->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return fromUdate(time);
}

int Calendar::daysInMonth(int year, int month) const
{
    auto calendar = m_impl->calendar();
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, year);
    calendar->set(UCAL_MONTH, month - 1);
    // Day 1 exists in any month, so the date cannot roll into the next one. February 2024 gives
    // 29, a failure 0.
    calendar->set(UCAL_DATE, 1);
    UErrorCode status = U_ZERO_ERROR;
    const auto days = calendar->getActualMaximum(UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}

std::vector<std::string> Calendar::orderedShortWeekdaySymbols() const
{
    auto symbols = shortWeekdaySymbols();
    // Turns the weekday into an index. With Monday first, 2 becomes 1, and the list runs from
    // Monday to Saturday with Sunday moved to the end.
    const auto first = static_cast<std::size_t>(firstWeekday() - 1);
    // Also covers an empty list, where the iterator arithmetic below would leave the range.
    if (first >= symbols.size()) {
        return symbols;
    }
    std::vector<std::string> ordered(symbols.begin() + static_cast<std::ptrdiff_t>(first), symbols.end());
    ordered.insert(ordered.end(), symbols.begin(), symbols.begin() + static_cast<std::ptrdiff_t>(first));
    return ordered;
}

bool Calendar::isSameDayAndMonth(Date lhs, Date rhs) const
{
    const auto left = components(lhs);
    const auto right = components(rhs);
    // The year is left out on purpose of the comparison: 5 May 2020 matches 5 May 2024.
    return left.day == right.day && left.month == right.month;
}

bool Calendar::isYear(int year, Date date) const
{
    return components(date).year == year;
}

bool Calendar::isMonth(std::string_view monthName, Date date) const
{
    const auto& months = m_impl->months;
    for (std::size_t index = 0; index < months.size(); ++index) {
        // The name must match the locale's full month name exactly, including case. In English
        // "March" sits at index 2 and matches month 3; an unknown name gives false.
        if (months[index] == monthName) {
            return static_cast<int>(index) == components(date).month - 1;
        }
    }
    return false;
}

std::string Calendar::capitalized(std::string_view text) const
{
    auto title = unicode(text);
    // With a null iterator ICU finds the word starts itself, so each word is capitalised and the
    // rest lowercased. The locale matters: Turkish turns "i" into a dotted capital.
    title.toTitle(nullptr, m_impl->locale);
    return utf8(title);
}

} // namespace VexloCalendar
