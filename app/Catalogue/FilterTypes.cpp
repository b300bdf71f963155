/*
 * Maps the filter enums to and from the values used elsewhere: request names and parameters, raw
 * numbers, display texts and analytics names. The functions hold no state, and the filter services
 * build their options from the `param` overloads.
 */
#include "Catalogue/FilterTypes.h"

namespace VexloCatalogue {

using VexloDomain::TypeOfFilters;

const char* queryName(TypeOfFilters type)
{
    switch (type) {
    case TypeOfFilters::language:
        return "languages";
    case TypeOfFilters::level:
        return "levels";
    case TypeOfFilters::instructor:
        return "instructorUuids";
    case TypeOfFilters::duration:
        return "durations";
    case TypeOfFilters::classType:
        return "classType";
    }
    // The switch names its types without a `default`; this line serves a value that matches none
    // of them.
    return "";
}

const char* description(TypeOfFilters type)
{
    switch (type) {
    case TypeOfFilters::language:
        return "Languages";
    case TypeOfFilters::level:
        return "Levels";
    case TypeOfFilters::instructor:
        return "Instructors";
    case TypeOfFilters::duration:
        return "durations";
    case TypeOfFilters::classType:
        return "Class type";
    }
    return "";
}

std::optional<TypeOfFilters> typeOfFilters(std::int64_t rawValue)
{
    // The raw value is used as a position in `allTypesOfFilters`, so 4 gives `classType` and 5
    // gives nothing. Negatives are refused before the cast to an unsigned type.
    if (rawValue < 0 || rawValue >= std::int64_t(allTypesOfFilters.size())) {
        return std::nullopt;
    }
    return allTypesOfFilters.at(std::size_t(rawValue));
}

std::optional<LevelFilter> levelFilter(std::int64_t rawValue)
{
    // The bound 3 is the raw value of `veryHard` and has to move if a level is added.
    if (rawValue < 0 || rawValue > 3) {
        return std::nullopt;
    }
    return LevelFilter(rawValue);
}

std::optional<DurationFilter> durationFilter(std::int64_t rawValue)
{
    // The raw values have gaps, so they are searched for and not range-checked: 40 finds `min40`,
    // while 45 finds nothing.
    for (const auto duration : allDurations) {
        if (std::int64_t(duration) == rawValue) {
            return duration;
        }
    }
    return std::nullopt;
}

std::string param(LevelFilter level)
{
    return std::to_string(std::int64_t(level));
}

std::string param(LanguageFilter language)
{
    return language == LanguageFilter::en ? "en" : "es";
}

// Minutes times 60000, except that `min40` uses 45 and not its raw value: 20 gives 1200000 and 45
// gives 2700000.
std::string param(DurationFilter duration)
{
    switch (duration) {
    case DurationFilter::min20:
        return "1200000";
    case DurationFilter::min30:
        return "1800000";
    case DurationFilter::min40:
        return "2700000";
    }
    return {};
}

const char* levelKey(LevelFilter level)
{
    // The raw value is the position here and in the two tables below, so their order must follow
    // the enum. `at` throws `std::out_of_range` for a value outside the table.
    static constexpr std::array keys{"LEVEL.EASY", "LEVEL.MEDIUM", "LEVEL.HARD", "LEVEL.VERYHARD"};
    return keys.at(std::size_t(level));
}

const char* levelDefaultText(LevelFilter level)
{
    static constexpr std::array texts{"Easy", "Medium", "Hard", "Very hard"};
    return texts.at(std::size_t(level));
}

const char* levelAnalyticsName(LevelFilter level)
{
    static constexpr std::array names{"EASY", "MEDIUM", "HARD", "VERYHARD"};
    return names.at(std::size_t(level));
}

const char* languageAnalyticsName(LanguageFilter language)
{
    // A value other than `en` is treated as Spanish, as in `param` above.
    return language == LanguageFilter::en ? "ENGLISH" : "SPANISH";
}

const char* durationTitle(DurationFilter duration)
{
    switch (duration) {
    case DurationFilter::min20:
        return "20 MIN";
    case DurationFilter::min30:
        return "30 MIN";
    case DurationFilter::min40:
        return "45 MIN";
    }
    return "";
}

} // namespace VexloCatalogue
