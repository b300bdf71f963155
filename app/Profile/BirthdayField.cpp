/*
 * Compares two moments by the calendar day they fall on, ignoring the time of day.
 */
#include "Profile/BirthdayField.h"

namespace VexloProfile {

bool BirthdayField::isAfterToday(Foundation::Date date, Foundation::Date now) const
{
    return m_calendar.startOfDay(date) > m_calendar.startOfDay(now);
}

} // namespace VexloProfile
