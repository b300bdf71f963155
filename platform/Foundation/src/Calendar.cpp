/*
 * Answers calendar questions by building a Gregorian ICU calendar for the call, loading it with a
 * date or with fields, and reading fields or a time back. CalendarAccess::make joins the locale,
 * the time zone and the two optional week rules into that ICU object, so no ICU state is kept
 * between calls. The symbol lists bypass it and take their names from the locale alone. ICU counts
 * months from 0, so a month is shifted by one where it enters or leaves through the public
 * methods.
 */
#include "Foundation/Calendar.h"

#include <memory>

#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>

#include "IcuDate.h"
#include "IcuText.h"

namespace Foundation {

namespace {

// The month field counts from 0, which the caller has to correct. The extended year is one running
// number across eras, where 0 is 1 BC and -1 is 2 BC, so no era has to be read or set beside it.
UCalendarDateFields fieldOf(CalendarComponent component)
{
    switch (component) {
    case CalendarComponent::year:
        return UCAL_EXTENDED_YEAR;
    case CalendarComponent::month:
        return UCAL_MONTH;
    case CalendarComponent::day:
        return UCAL_DATE;
    case CalendarComponent::hour:
        return UCAL_HOUR_OF_DAY;
    case CalendarComponent::minute:
        return UCAL_MINUTE;
    case CalendarComponent::second:
        return UCAL_SECOND;
    case CalendarComponent::weekday:
        return UCAL_DAY_OF_WEEK;
    case CalendarComponent::weekOfYear:
        return UCAL_WEEK_OF_YEAR;
    case CalendarComponent::yearForWeekOfYear:
        return UCAL_YEAR_WOY;
    case CalendarComponent::weekOfMonth:
        return UCAL_WEEK_OF_MONTH;
    }
    return UCAL_DATE;
}

// count is the end index, not the number of names to copy: count 8 with first 1 gives seven names.
std::vector<std::string> symbols(const icu::UnicodeString* names, int32_t count, int32_t first)
{
    std::vector<std::string> result;
    for (int32_t i = first; i < count; ++i) {
        result.push_back(detail::toUtf8(names[i]));
    }
    return result;
}

} // namespace

// Builds the ICU calendar each call uses; a fresh one per call keeps const instances shareable.
class CalendarAccess {
public:
    static std::unique_ptr<icu::Calendar> make(const Calendar& owner)
    {
        const auto& firstWeekday = owner.m_firstWeekday;
        const auto& minimumDays = owner.m_minimumDaysInFirstWeek;
        UErrorCode status = U_ZERO_ERROR;
        // The ICU calendar takes ownership of the zone, hence release().
        auto calendar =
            std::make_unique<icu::GregorianCalendar>(detail::makeIcuTimeZone(owner.m_timeZone).release(),
                                                     icu::Locale(owner.m_locale.identifier().c_str()), status);
        if (U_FAILURE(status)) {
            // The root locale in UTC always works.
            status = U_ZERO_ERROR;
            calendar = std::make_unique<icu::GregorianCalendar>(status);
        }
        // The week rules are applied after construction so that an explicit one wins over the
        // locale's; an unset rule leaves the locale's in place.
        if (firstWeekday) {
            calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(*firstWeekday));
        }
        if (minimumDays) {
            calendar->setMinimalDaysInFirstWeek(static_cast<uint8_t>(*minimumDays));
        }
        return calendar;
    }
};

Calendar::Calendar(Locale locale, TimeZone timeZone) : m_locale(std::move(locale)), m_timeZone(std::move(timeZone)) {}

Calendar Calendar::current()
{
    return Calendar(Locale::current(), TimeZone::current());
}

// Weekday 2 is Monday, since ICU counts from Sunday as 1. With 4 days required, week 1 is the week
// that holds 4 January: 1 January 2021 was a Friday, which left 3 days in that week, so it belongs
// to week 53 of 2020.
Calendar Calendar::iso8601(TimeZone timeZone)
{
    Calendar calendar(Locale("en_US_POSIX"), std::move(timeZone));
    calendar.setFirstWeekday(2);
    calendar.setMinimumDaysInFirstWeek(4);
    return calendar;
}

// Asks a built calendar rather than the field, so an unset rule answers with the locale's own
// first day.
int Calendar::firstWeekday() const
{
    return CalendarAccess::make(*this)->getFirstDayOfWeek();
}

// A number outside 1 to 7 is ignored without a report, and the earlier setting stays.
void Calendar::setFirstWeekday(int weekday)
{
    if (weekday >= 1 && weekday <= 7) {
        m_firstWeekday = weekday;
    }
}

int Calendar::minimumDaysInFirstWeek() const
{
    return CalendarAccess::make(*this)->getMinimalDaysInFirstWeek();
}

void Calendar::setMinimumDaysInFirstWeek(int days)
{
    if (days >= 1 && days <= 7) {
        m_minimumDaysInFirstWeek = days;
    }
}

// The list starts with Sunday whatever firstWeekday says, since the order is ICU's.
std::vector<std::string> Calendar::shortWeekdaySymbols() const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols formatSymbols(icu::Locale(m_locale.identifier().c_str()), status);
    int32_t count = 0;
    const icu::UnicodeString* names =
        formatSymbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
    return symbols(names, count, 1); // ICU leaves index 0 empty
}

// Stand-alone names suit a month shown without a day; some languages inflect the name inside a
// full date.
std::vector<std::string> Calendar::monthSymbols() const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols formatSymbols(icu::Locale(m_locale.identifier().c_str()), status);
    int32_t count = 0;
    const icu::UnicodeString* names =
        formatSymbols.getMonths(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
    return symbols(names, count < 12 ? count : 12, 0);
}

int Calendar::component(CalendarComponent component, Date date) const
{
    auto calendar = CalendarAccess::make(*this);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(detail::toUDate(date), status);
    const int value = calendar->get(fieldOf(component), status);
    return component == CalendarComponent::month ? value + 1 : value;
}

// One calendar serves the six reads, so the fields describe the same instant in the same zone.
DateComponents Calendar::dateComponents(Date date) const
{
    auto calendar = CalendarAccess::make(*this);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(detail::toUDate(date), status);
    DateComponents components;
    components.year = calendar->get(UCAL_EXTENDED_YEAR, status);
    components.month = calendar->get(UCAL_MONTH, status) + 1;
    components.day = calendar->get(UCAL_DATE, status);
    components.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    components.minute = calendar->get(UCAL_MINUTE, status);
    components.second = calendar->get(UCAL_SECOND, status);
    return components;
}

// Missing fields fall back to the start of their range, so the year 2024 alone means 1 January
// 2024, 00:00:00.
std::optional<Date> Calendar::date(const DateComponents& components) const
{
    auto calendar = CalendarAccess::make(*this);
    // A new ICU calendar holds the present moment; without clear() its milliseconds would leak
    // into the result.
    calendar->clear();
    // Strict mode makes getTime fail on fields out of range: 30 February gives none instead of
    // rolling over into March.
    calendar->setLenient(false);
    calendar->set(UCAL_EXTENDED_YEAR, components.year.value_or(1));
    calendar->set(UCAL_MONTH, components.month.value_or(1) - 1);
    calendar->set(UCAL_DATE, components.day.value_or(1));
    calendar->set(UCAL_HOUR_OF_DAY, components.hour.value_or(0));
    calendar->set(UCAL_MINUTE, components.minute.value_or(0));
    calendar->set(UCAL_SECOND, components.second.value_or(0));
    UErrorCode status = U_ZERO_ERROR;
    const UDate time = calendar->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return detail::fromUDate(time);
}

// Reads the local date, wipes the fields and sets the date alone, so that the hours down to the
// milliseconds fall to zero. The month goes back in as ICU gave it, so it needs no shift.
Date Calendar::startOfDay(Date date) const
{
    auto calendar = CalendarAccess::make(*this);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(detail::toUDate(date), status);
    const int year = calendar->get(UCAL_EXTENDED_YEAR, status);
    const int month = calendar->get(UCAL_MONTH, status);
    const int day = calendar->get(UCAL_DATE, status);
    calendar->clear();
    // Lenient: where midnight does not exist (a clock change at 00:00) the day starts at the
    // first time that does.
    calendar->set(UCAL_EXTENDED_YEAR, year);
    calendar->set(UCAL_MONTH, month);
    calendar->set(UCAL_DATE, day);
    const UDate time = calendar->getTime(status);
    // ICU calls do nothing once status holds a failure, so this one check covers the chain from
    // setTime on; the input date then comes back unchanged.
    if (U_FAILURE(status)) {
        return date;
    }
    return detail::fromUDate(time).value_or(date);
}

// ICU adds in calendar terms, not in fixed seconds: 31 January plus one month is pinned to the
// last day of February, and a day added across a clock change keeps the local hour. A negative
// value goes back in time.
std::optional<Date> Calendar::dateByAdding(CalendarComponent component, int value, Date date) const
{
    auto calendar = CalendarAccess::make(*this);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(detail::toUDate(date), status);
    calendar->add(fieldOf(component), value, status);
    const UDate time = calendar->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return detail::fromUDate(time);
}

// The actual maximum depends on the date loaded: 29 in February 2024, 28 in February 2023.
int Calendar::numberOfDaysInMonth(Date date) const
{
    auto calendar = CalendarAccess::make(*this);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(detail::toUDate(date), status);
    return calendar->getActualMaximum(UCAL_DATE, status);
}

} // namespace Foundation
