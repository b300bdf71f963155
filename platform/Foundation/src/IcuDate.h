#pragma once

#include <memory>

#include <unicode/calendar.h>
#include <unicode/timezone.h>
#include <unicode/utypes.h>

#include "Foundation/Dates.h"
#include "Foundation/TimeZone.h"

namespace Foundation::detail {

UDate toUDate(Date date);
/// None when the ICU date lies outside what the system clock holds.
std::optional<Date> fromUDate(UDate milliseconds);
std::unique_ptr<icu::TimeZone> makeIcuTimeZone(const TimeZone& timeZone);

} // namespace Foundation::detail
