#pragma once

#include <memory>

#include "Analytics/AnalyticsValue.h"

namespace VexloContainer {
class Activity;
}

namespace VexloComponents {

/// A past activity picked in a list, with the analytics context of the pick; what a list hands
/// to the shell to present the activity's detail. Two picks are the same destination when their
/// activities started at the same instant (the analytics are not compared).
/// Thread contract: a value; main thread (it holds a stored record).
struct ActivityAndAnalytics {
    std::shared_ptr<VexloContainer::Activity> selected;
    VexloAnalytics::AnalyticsProperties analytics;
};

/// Equal when both activities started at the same instant; two picks without an activity are equal.
[[nodiscard]] bool operator==(const ActivityAndAnalytics& lhs, const ActivityAndAnalytics& rhs);

} // namespace VexloComponents
