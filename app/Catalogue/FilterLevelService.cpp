/*
 * Supplies the level options to the shared flag filter, turns the chosen level numbers into a
 * match on stored classes and names them for analytics.
 */
#include "Catalogue/FilterLevelService.h"

#include <charconv>

#include "Catalogue/FilterTypes.h"
#include "VexloContainer/MediaItem.h"

namespace VexloCatalogue {

namespace {

using ClassPredicate = VexloDomain::QueryItems::ClassPredicate;

// `flagOf` and `isChosen` use a level's raw value as its flag position, so `allLevels` must stay
// in raw-value order from 0.
std::vector<std::string> levelParams()
{
    std::vector<std::string> params;
    for (const auto level : allLevels) {
        params.push_back(param(level));
    }
    return params;
}

std::optional<ClassPredicate> levelPredicate(const FlagFilterService::Params& params)
{
    std::vector<std::int64_t> levels;
    for (const auto& text : params) {
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be a number: "2" is kept as 2, while "2x" stops early and is left
        // out.
        if (error == std::errc{} && end == text.data() + text.size()) {
            levels.push_back(value);
        }
    }
    return ClassPredicate::in(VexloContainer::MediaItem::Key::level, levels);
}

} // namespace

FilterLevelService::FilterLevelService()
    : FlagFilterService(VexloDomain::TypeOfFilters::level, levelParams(), levelPredicate)
{}

std::vector<std::string> FilterLevelService::selectedLevels() const
{
    std::vector<std::string> chosen;
    for (const auto level : allLevels) {
        if (isChosen(level)) {
            chosen.emplace_back(levelAnalyticsName(level));
        }
    }
    return chosen;
}

} // namespace VexloCatalogue
