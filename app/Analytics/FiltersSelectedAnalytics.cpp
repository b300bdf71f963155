/*
 * Collects the chosen filters into one property set, leaving out each filter that is not set. With
 * none set, the result is an empty map.
 */
#include "Analytics/FiltersSelectedAnalytics.h"

namespace VexloAnalytics {

AnalyticsProperties FiltersSelectedAnalytics::properties() const
{
    AnalyticsProperties properties;
    // Tests presence, not content: an empty list still produces an entry.
    if (filterLevels) {
        properties.emplace(difficultyFilter, textList(*filterLevels));
    }
    if (filterDurations) {
        properties.emplace(durationFilter, integerList(*filterDurations));
    }
    if (filterLanguages) {
        properties.emplace(languageFilter, textList(*filterLanguages));
    }
    if (filterInstructors) {
        properties.emplace(instructorFilter, textList(*filterInstructors));
    }
    return properties;
}

} // namespace VexloAnalytics
