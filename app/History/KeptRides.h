#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "Domain/RideIdentity.h"
#include "VexloContainer/Date.h"

namespace VexloHistory {

/// What a list shown live from the store keeps while it is on screen: each showing starts from
/// the store, and within it a shown ride that leaves the store without the rider deleting it
/// (the start-up's removal of uploaded rides, which the service still holds) stays until the
/// next showing (a ride only on this computer never leaves that way, so it is never kept), so local housekeeping never
/// empties a list the rider is looking at. A row is a value that names its ride by identity (`Row::ride`, a
/// `VexloDomain::RideIdentity`) with what it shows, so a kept row holds nothing the store can drop under it. A stored
/// copy of a kept ride (the same rider and start, paged in again) takes its place; a ride whose start the rider deleted
/// in this run leaves at once. Thread contract: the list's own thread (the main thread).
template <class Row>
class KeptRides {
public:
    using Rows = std::vector<Row>;

    /// `deletedByRider`: the program's start times deleted in this run, read at each list; none:
    /// nothing counts as deleted. Outlives this object.
    explicit KeptRides(const std::vector<VexloContainer::Date>* deletedByRider) : m_deletedByRider(deletedByRider) {}

    /// A showing starts: its first list is the store's as it is.
    void startShowing() noexcept
    {
        m_startsFromStore = true;
        m_held.clear();
    }

    /// The list to show in place of `shown`: `listed` (the store's, newest first) as it is for a
    /// showing's first list, else with the rows this showing has shown whose rides it lacks (by
    /// rider and start) that the rider is not deleting, newest first. A row hidden while its
    /// deletion runs comes back when the deletion is refused.
    [[nodiscard]] Rows keeping(Rows listed, const Rows& shown)
    {
        if (std::exchange(m_startsFromStore, false)) {
            return listed;
        }
        // The rides stay until the next showing rather than the removal sparing what a screen
        // shows: that removal is the start-up's, below every screen, and the service still holds
        // those rides (they come back from it); only a deletion the rider asked for takes one
        // away, and only while it runs or once it went through.
        // Only a ride the service holds is held: one only on this computer leaves the store by
        // the rider's deletion alone (or a discarded ride's), never by the start-up's removal.
        for (const auto& row : shown) {
            if (row.ride.isUploaded() && !isListed(listed, row.ride) && !isListed(m_held, row.ride)) {
                m_held.push_back(row);
            }
        }
        // A stored copy takes a held row's place.
        std::erase_if(m_held, [&listed](const Row& row) { return isListed(listed, row.ride); });
        bool keptAny = false;
        for (const auto& row : m_held) {
            if (!deletedByRider(row.ride)) {
                listed.push_back(row);
                keptAny = true;
            }
        }
        if (!keptAny) {
            return listed;
        }
        std::ranges::stable_sort(
            listed, [](const Row& lhs, const Row& rhs) { return lhs.ride.startTime1970 > rhs.ride.startTime1970; });
        return listed;
    }

    /// True when `ride` is in `listed` (by rider and start).
    [[nodiscard]] static bool isListed(const Rows& listed, const VexloDomain::RideIdentity& ride)
    {
        return std::ranges::any_of(listed, [&ride](const Row& row) { return row.ride.sameRide(ride); });
    }

private:
    [[nodiscard]] bool deletedByRider(const VexloDomain::RideIdentity& ride) const
    {
        return m_deletedByRider && std::ranges::find(*m_deletedByRider, ride.startTime1970) != m_deletedByRider->end();
    }

    const std::vector<VexloContainer::Date>* m_deletedByRider;
    bool m_startsFromStore = true;
    /// The rows this showing has shown whose rides left the store.
    Rows m_held;
};

} // namespace VexloHistory
