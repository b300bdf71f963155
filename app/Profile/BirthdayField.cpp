#include "Profile/BirthdayField.h"

#include <algorithm>

namespace VexloProfile {

BirthdayField::Parts BirthdayField::parts(Foundation::Date date) const
{
    const auto components = m_calendar.dateComponents(date);
    return {components.year.value_or(1970), components.month.value_or(1), components.day.value_or(1)};
}

std::optional<Foundation::Date> BirthdayField::with(Foundation::Date date, Parts parts) const
{
    auto components = m_calendar.dateComponents(date);
    components.year = parts.year;
    components.month = std::clamp(parts.month, 1, 12);
    components.day = 1;
    // The first of the target month tells how many days it has.
    const auto first = m_calendar.date(components);
    if (!first) {
        return std::nullopt;
    }
    components.day = std::clamp(parts.day, 1, m_calendar.numberOfDaysInMonth(*first));
    return m_calendar.date(components);
}

std::optional<Foundation::Date> BirthdayField::withYear(Foundation::Date date, int year) const
{
    auto current = parts(date);
    current.year = year;
    return with(date, current);
}

std::optional<Foundation::Date> BirthdayField::withMonth(Foundation::Date date, int month) const
{
    auto current = parts(date);
    current.month = month;
    return with(date, current);
}

std::optional<Foundation::Date> BirthdayField::withDay(Foundation::Date date, int day) const
{
    auto current = parts(date);
    current.day = day;
    return with(date, current);
}

int BirthdayField::daysInMonth(Foundation::Date date) const
{
    return m_calendar.numberOfDaysInMonth(date);
}

BirthdayField::Years BirthdayField::years(Foundation::Date now) const
{
    const auto year = parts(now).year;
    return {year - 100, year - 14};
}

bool BirthdayField::isAfterToday(Foundation::Date date, Foundation::Date now) const
{
    return m_calendar.startOfDay(date) > m_calendar.startOfDay(now);
}

} // namespace VexloProfile
