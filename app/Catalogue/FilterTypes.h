#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "Domain/TypeOfFilters.h"

namespace VexloCatalogue {

/// The name of the list request's query item that carries a filter of `type`
/// ("languages", "levels", "instructorUuids", "durations", "classType").
const char* queryName(VexloDomain::TypeOfFilters type);
/// The text of a filter type ("Languages", "Levels", "Instructors", "durations", "Class type").
const char* description(VexloDomain::TypeOfFilters type);
/// Every filter type in raw-value order, and the type of a raw value (none outside 0 to 4).
inline constexpr std::array allTypesOfFilters{
    VexloDomain::TypeOfFilters::language, VexloDomain::TypeOfFilters::level, VexloDomain::TypeOfFilters::instructor,
    VexloDomain::TypeOfFilters::duration, VexloDomain::TypeOfFilters::classType};
std::optional<VexloDomain::TypeOfFilters> typeOfFilters(std::int64_t rawValue);

/// The class levels a rider can filter by; the raw value is the stored `level`.
enum class LevelFilter : std::int64_t { easy = 0, medium = 1, hard = 2, veryHard = 3 };
/// The languages a rider can filter by.
enum class LanguageFilter : std::int64_t { en = 0, es = 1 };
/// The duration options; `min40` stands for the 45-minute classes (its raw value stays 40).
enum class DurationFilter : std::int64_t { min20 = 20, min30 = 30, min40 = 40 };

inline constexpr std::array allLevels{LevelFilter::easy, LevelFilter::medium, LevelFilter::hard, LevelFilter::veryHard};
inline constexpr std::array allLanguages{LanguageFilter::en, LanguageFilter::es};
inline constexpr std::array allDurations{DurationFilter::min20, DurationFilter::min30, DurationFilter::min40};

std::optional<LevelFilter> levelFilter(std::int64_t rawValue);
std::optional<DurationFilter> durationFilter(std::int64_t rawValue);

/// What a chosen option sends and keeps in its service's `params`: the level number, the
/// language code, the duration in milliseconds.
std::string param(LevelFilter level);
std::string param(LanguageFilter language);
std::string param(DurationFilter duration);

/// The string-table key of a level ("LEVEL.EASY" ...) and its text when the table has none.
const char* levelKey(LevelFilter level);
const char* levelDefaultText(LevelFilter level);
/// The analytics text of a level ("EASY", "MEDIUM", "HARD", "VERYHARD").
const char* levelAnalyticsName(LevelFilter level);
/// The analytics text of a language ("ENGLISH", "SPANISH").
const char* languageAnalyticsName(LanguageFilter language);
/// The chip text of a duration ("20 MIN", "30 MIN", "45 MIN").
const char* durationTitle(DurationFilter duration);

} // namespace VexloCatalogue
