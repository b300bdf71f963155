#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Analytics/AnalyticsValue.h"
#include "Domain/RideIdentity.h"

namespace VexloContainer {
class Activity;
}

namespace VexloComponents {

/// A past activity picked in a list, with the analytics context of the pick; what a list hands
/// to the shell to present the activity's detail. A list names the ride by its identity, with
/// its stored record when the store still held it at the pick (the start-up's removal may have
/// taken it; the detail then finds the ride again by its identity). Two picks are the same
/// destination when their rides started at the same instant (the analytics are not compared).
/// Thread contract: a value; main thread (it holds a stored record).
struct ActivityAndAnalytics {
    /// The stored record at the pick; none when the store no longer held it.
    std::shared_ptr<VexloContainer::Activity> selected;
    VexloAnalytics::AnalyticsProperties analytics;
    /// The ride picked; none: the one `selected` is.
    std::optional<VexloDomain::RideIdentity> ride = std::nullopt;
    /// Told on the main thread when the detail's deletion of the ride is refused, so the list the
    /// rider returns to says so; may be empty.
    std::function<void()> deletionRefused = {};

    /// The ride: `ride`, else the identity of `selected`; none for an empty pick.
    [[nodiscard]] std::optional<VexloDomain::RideIdentity> identity() const;
};

/// Equal when both rides started at the same instant; two picks without a ride are equal.
[[nodiscard]] bool operator==(const ActivityAndAnalytics& lhs, const ActivityAndAnalytics& rhs);

} // namespace VexloComponents
