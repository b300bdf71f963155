#pragma once

#include <memory>
#include <vector>

#include "VexloContainer/Date.h"

namespace VexloContainer {
class Activity;
}

namespace VexloHistory {

/// What a list shown live from the store keeps while it is on screen: each showing starts from
/// the store, and within it a shown ride that leaves the store without the rider deleting it
/// (the start-up's removal of uploaded rides, which the service still holds) stays until the
/// next showing, so local housekeeping never empties a list the rider is looking at. A stored
/// copy of a kept ride (the same rider and start, paged in again) takes its place; a ride whose
/// start the rider deleted in this run leaves at once.
/// Thread contract: the list's own thread (the main thread).
class KeptRides {
public:
    using Activities = std::vector<std::shared_ptr<VexloContainer::Activity>>;

    /// `deletedByRider`: the program's start times deleted in this run, read at each list; none:
    /// nothing counts as deleted. Outlives this object.
    explicit KeptRides(const std::vector<VexloContainer::Date>* deletedByRider) : m_deletedByRider(deletedByRider) {}

    /// A showing starts: its first list is the store's as it is.
    void startShowing() noexcept { m_startsFromStore = true; }

    /// The list to show in place of `shown`: `listed` (the store's, newest first) as it is for a
    /// showing's first list, else with the rides of `shown` it lacks (by rider and start) that
    /// the rider did not delete, newest first.
    /// Thread contract: on the activities' context queue.
    [[nodiscard]] Activities keeping(Activities listed, const Activities& shown);

    /// True when `activity` is in `listed` itself, not kept.
    [[nodiscard]] static bool isListed(const Activities& listed,
                                       const std::shared_ptr<VexloContainer::Activity>& activity);

private:
    [[nodiscard]] bool deletedByRider(const VexloContainer::Activity& activity) const;

    const std::vector<VexloContainer::Date>* m_deletedByRider;
    bool m_startsFromStore = true;
};

} // namespace VexloHistory
