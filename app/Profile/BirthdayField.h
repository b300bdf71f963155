#pragma once

#include <utility>

#include "Foundation/Calendar.h"
#include "Foundation/Dates.h"

namespace VexloProfile {

/// The birth date's rule that the profile's and the questionnaire's saves share: a birth date
/// after today is refused. Days are the rider's calendar days, so a date later today is no
/// later day. (The field itself edits the date on the calendar picker.)
/// Thread contract: pure functions; any thread.
class BirthdayField {
public:
    explicit BirthdayField(Foundation::Calendar calendar = Foundation::Calendar::current())
        : m_calendar(std::move(calendar))
    {}

    /// Whether `date` falls on a later day than `now`.
    [[nodiscard]] bool isAfterToday(Foundation::Date date, Foundation::Date now) const;

private:
    Foundation::Calendar m_calendar;
};

} // namespace VexloProfile
