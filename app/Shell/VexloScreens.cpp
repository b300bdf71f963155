/*
 * Gives a destination its number and its equality, both led by which alternative the variant
 * holds. Payloads are compared only between two values of the same case.
 */
#include "Shell/VexloScreens.h"

#include "Catalogue/FiltersService.h"
#include "VexloContainer/MediaItem.h"

namespace VexloShell {

namespace {

bool samePick(const VexloComponents::MediaItemAndAnalytics& lhs, const VexloComponents::MediaItemAndAnalytics& rhs)
{
    // Two empty picks are equal, an empty and a filled one are not; past this point both can be
    // dereferenced.
    if (!lhs.selected || !rhs.selected) {
        return !lhs.selected && !rhs.selected;
    }
    return lhs.selected->uuid() == rhs.selected->uuid();
}

bool sameServices(const std::shared_ptr<VexloCatalogue::FiltersService>& lhs,
                  const std::shared_ptr<VexloCatalogue::FiltersService>& rhs)
{
    if (!lhs || !rhs) {
        return !lhs && !rhs;
    }
    return *lhs == *rhs;
}

} // namespace

std::int64_t VexloScreens::id() const
{
    // Indexed by the order of the alternatives in Case: Filters is at index 2 and gets 4. A change
    // to that order needs the same change here.
    static constexpr std::int64_t ids[] = {1, 5, 4, 2, 7};
    return ids[m_case.index()];
}

bool operator==(const VexloScreens& lhs, const VexloScreens& rhs)
{
    if (lhs.m_case.index() != rhs.m_case.index()) {
        return false;
    }
    // The indexes match by now, so the same lookup on the right-hand side cannot give null.
    if (const auto* detail = lhs.as<VexloScreens::Detail>()) {
        return samePick(detail->item, rhs.as<VexloScreens::Detail>()->item);
    }
    if (const auto* activity = lhs.as<VexloScreens::DetailActivity>()) {
        return activity->activity == rhs.as<VexloScreens::DetailActivity>()->activity;
    }
    if (const auto* filters = lhs.as<VexloScreens::Filters>()) {
        return sameServices(filters->service, rhs.as<VexloScreens::Filters>()->service);
    }
    return true;
}

} // namespace VexloShell
