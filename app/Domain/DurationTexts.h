#pragma once

#include <cstdint>
#include <string>

/// Clock texts for a whole number of seconds. Division truncates toward zero and remainders
/// keep the dividend's sign; each number is written at least two digits wide, zero-padded (a
/// negative one keeps its minus sign: -90 s reads "-1:-30"). No locale takes part.
/// Thread contract: pure functions; any thread.
namespace VexloDomain::DurationTexts {

/// "hh:mm:ss" from one hour on (hours unbounded: 100:00:00), else "mm:ss".
std::string formatHoursMinutesSeconds(std::int64_t seconds);
/// Total minutes and seconds, "mm:ss": the hours stay in the minutes (3725 s reads "62:05").
std::string formatMinutesSeconds(std::int64_t seconds);
/// The same with marks: "mm'ss''".
std::string formatMinutesSecondsMarks(std::int64_t seconds);
/// Minutes within the hour, "mm".
std::string formatMinutesOfHour(std::int64_t seconds);

} // namespace VexloDomain::DurationTexts
