/*
 * Turns a month number and a year into text, taking the month name from the current C locale.
 */
#include "VexloContainer/MonthYear.h"

#include <ctime>

namespace VexloContainer {

std::string MonthYear::getMonthString() const
{
    if (month < 1 || month > 12) {
        return {};
    }
    std::tm moment{};
    // tm_mon counts from 0, so month 3 becomes 2, which is March.
    moment.tm_mon = static_cast<int>(month - 1);
    moment.tm_mday = 1;
    moment.tm_year = 100;
    char buffer[128] = {};
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%B", &moment);
    return std::string(buffer, length);
}

std::string MonthYear::description() const
{
    return getMonthString() + " " + std::to_string(year);
}

} // namespace VexloContainer
