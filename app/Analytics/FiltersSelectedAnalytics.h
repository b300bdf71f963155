#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Analytics/AnalyticsValue.h"

namespace VexloAnalytics {

/// The catalogue's selected filters: one entry per list present (an empty list included), under
/// "DIFFICULTY_FILTER", "DURATION_FILTER" (minutes), "LANGUAGE_FILTER", "INSTRUCTOR_FILTER".
/// Thread contract: a value; any thread.
struct FiltersSelectedAnalytics {
    static constexpr const char* durationFilter = "DURATION_FILTER";
    static constexpr const char* difficultyFilter = "DIFFICULTY_FILTER";
    static constexpr const char* languageFilter = "LANGUAGE_FILTER";
    static constexpr const char* instructorFilter = "INSTRUCTOR_FILTER";

    std::optional<std::vector<std::string>> filterLevels;
    std::optional<std::vector<std::int64_t>> filterDurations;
    std::optional<std::vector<std::string>> filterLanguages;
    std::optional<std::vector<std::string>> filterInstructors;

    [[nodiscard]] AnalyticsProperties properties() const;
};

/// The catalogue's chosen sort: "ORDER_NAME" (the field) and "ORDER_ASC".
/// Thread contract: a value; any thread.
struct OrderSelectedAnalytics {
    static constexpr const char* orderNameKey = "ORDER_NAME";
    static constexpr const char* orderAscKey = "ORDER_ASC";

    std::string orderName;
    bool orderIsAsc = true;

    [[nodiscard]] AnalyticsProperties properties() const
    {
        return {{orderNameKey, orderName}, {orderAscKey, orderIsAsc}};
    }
};

} // namespace VexloAnalytics
