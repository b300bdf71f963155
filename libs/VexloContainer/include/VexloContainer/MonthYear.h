#pragma once

#include <cstdint>
#include <string>

#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

/// A month (1...12) of a year. Thread contract: a value; any thread.
struct VEXLOCONTAINER_EXPORT MonthYear {
    std::int64_t month = 1;
    std::int64_t year = 1970;

    /// The month's full name in the process's time locale (LC_TIME); empty outside 1...12.
    [[nodiscard]] std::string getMonthString() const;
    /// "March 2023": the month's name, a space, the year.
    [[nodiscard]] std::string description() const;

    friend bool operator==(const MonthYear&, const MonthYear&) = default;
};

} // namespace VexloContainer
