#include "History/KeptRides.h"

#include <algorithm>
#include <utility>

#include "VexloContainer/Activity.h"

namespace VexloHistory {

namespace {
bool sameRide(const VexloContainer::Activity& lhs, const VexloContainer::Activity& rhs)
{
    return lhs.userUUID() == rhs.userUUID() && lhs.startTime1970() == rhs.startTime1970();
}
} // namespace

KeptRides::Activities KeptRides::keeping(Activities listed, const Activities& shown)
{
    if (std::exchange(m_startsFromStore, false)) {
        return listed;
    }
    // The rides stay until the next showing rather than the removal sparing what a screen shows:
    // that removal is the start-up's, below every screen, and the service still holds those rides
    // (they come back from it); only a deletion the rider asked for takes one away at once.
    const auto inListed = [&listed](const VexloContainer::Activity& ride) {
        return std::ranges::any_of(listed,
                                   [&ride](const auto& activity) { return activity && sameRide(*activity, ride); });
    };
    Activities kept;
    for (const auto& ride : shown) {
        if (ride && !inListed(*ride) && !deletedByRider(*ride)) {
            kept.push_back(ride);
        }
    }
    if (kept.empty()) {
        return listed;
    }
    listed.insert(listed.end(), kept.begin(), kept.end());
    std::ranges::stable_sort(
        listed, [](const auto& lhs, const auto& rhs) { return lhs->startTime1970() > rhs->startTime1970(); });
    return listed;
}

bool KeptRides::isListed(const Activities& listed, const std::shared_ptr<VexloContainer::Activity>& activity)
{
    return std::ranges::find(listed, activity) != listed.end();
}

bool KeptRides::deletedByRider(const VexloContainer::Activity& activity) const
{
    return m_deletedByRider &&
           std::ranges::find(*m_deletedByRider, activity.startTime1970()) != m_deletedByRider->end();
}

} // namespace VexloHistory
