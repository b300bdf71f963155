/*
 * Converts between the clock's dates and plain numbers, and bridges to ICU's date and time zone
 * types. Conversions into a Date meet in dateFromMillisecondsSince1970, which holds the range
 * check.
 */
#include "Foundation/Dates.h"

#include <cmath>

#include "IcuDate.h"

namespace Foundation {

// The cast cuts toward zero, so a date less than a millisecond before 1970 gives 0, not -1.
std::int64_t millisecondsSince1970(Date date)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
}

double secondsSince1970(Date date)
{
    return std::chrono::duration<double>(date.time_since_epoch()).count();
}

std::optional<Date> dateFromMillisecondsSince1970(double milliseconds)
{
    using Ticks = Date::duration;
    // With nanosecond ticks this is 1,000,000, so 1.5 milliseconds become 1,500,000 ticks.
    constexpr double ticksPerMillisecond = static_cast<double>(Ticks::period::den) / Ticks::period::num / 1000.0;
    const double ticks = milliseconds * ticksPerMillisecond;
    // Strictly inside the clock's range, so the conversion below cannot overflow.
    constexpr double limit = 9.2e18;
    if (!std::isfinite(ticks) || ticks <= -limit || ticks >= limit) {
        return std::nullopt;
    }
    return Date(Ticks(static_cast<Ticks::rep>(std::llround(ticks))));
}

std::optional<Date> dateFromSecondsSince1970(double seconds)
{
    // A product that overflows to infinity is caught by the callee's finiteness check.
    return dateFromMillisecondsSince1970(seconds * 1000.0);
}

namespace detail {

UDate toUDate(Date date)
{
    return std::chrono::duration<double, std::milli>(date.time_since_epoch()).count();
}

std::optional<Date> fromUDate(UDate milliseconds)
{
    return dateFromMillisecondsSince1970(milliseconds);
}

std::unique_ptr<icu::TimeZone> makeIcuTimeZone(const TimeZone& timeZone)
{
    // For an unknown identifier ICU hands back a zone that behaves as GMT, not null.
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone.identifier())));
}

} // namespace detail

} // namespace Foundation
