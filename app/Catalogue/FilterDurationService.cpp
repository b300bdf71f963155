/*
 * Supplies the duration options to the shared flag filter and turns the chosen ones into a match
 * on stored durations. The same millisecond texts serve as option parameters and as input to the
 * predicate.
 */
#include "Catalogue/FilterDurationService.h"

#include <charconv>

#include "VexloContainer/MediaItem.h"

namespace VexloCatalogue {

namespace {

using ClassPredicate = VexloDomain::QueryItems::ClassPredicate;
constexpr std::int64_t window = 300'000;

// The order of `allDurations` sets the flag positions, so it must agree with `index()`.
std::vector<std::string> durationParams()
{
    std::vector<std::string> params;
    for (const auto duration : allDurations) {
        params.push_back(param(duration));
    }
    return params;
}

std::optional<ClassPredicate> durationPredicate(const FlagFilterService::Params& params)
{
    std::optional<ClassPredicate> predicate;
    // Each chosen length adds one range, and the ranges are joined with "or". "1200000" gives
    // 900000 to 1500000; adding "1800000" also admits 1500000 to 2100000. Text that isn't wholly a
    // number is skipped, and if none remains the result is empty.
    for (const auto& text : params) {
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{} || end != text.data() + text.size()) {
            continue;
        }
        auto inWindow =
            ClassPredicate::between(VexloContainer::MediaItem::Key::duration, value - window, value + window);
        predicate = predicate ? (*predicate || inWindow) : inWindow;
    }
    return predicate;
}

} // namespace

FilterDurationService::FilterDurationService()
    : FlagFilterService(VexloDomain::TypeOfFilters::duration, durationParams(), durationPredicate)
{}

std::size_t FilterDurationService::index(DurationFilter duration)
{
    switch (duration) {
    case DurationFilter::min20:
        return 0;
    case DurationFilter::min30:
        return 1;
    case DurationFilter::min40:
        return 2;
    }
    return 0;
}

std::vector<std::int64_t> FilterDurationService::selectedDurations() const
{
    std::vector<std::int64_t> chosen;
    for (const auto duration : allDurations) {
        if (isChosen(duration)) {
            chosen.push_back(std::int64_t(duration));
        }
    }
    return chosen;
}

} // namespace VexloCatalogue
