#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "VexloContainer/Date.h"
#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/LiveFetchResults.h"
#include "VexloContainer/Uuid.h"

namespace VexloContainer {
class Activity;
class ObjectContext;
} // namespace VexloContainer

/// Identity and order of stored activities in the program's lists, and the dashboard's query of
/// the rider's last uploaded activities.
/// Thread contract: id/precedes on the activity's context queue; the requests are plain values.
namespace VexloDomain::ActivityQueries {

/// The activity's identity in lists: its start time in whole milliseconds since 1970 (records
/// are never placeholders here, so no fault case arises). Equal starts give equal identities.
std::int64_t id(const VexloContainer::Activity& activity);

/// `a` comes before `b` when it started earlier.
bool precedes(const VexloContainer::Activity& a, const VexloContainer::Activity& b);

/// The rider's uploaded activities (with an activity address), leaving out those whose start
/// time is in `excludedStartTimes`, newest first, at most `fetchLimit` (0: all).
VexloContainer::FetchRequest<VexloContainer::Activity>
lastUploadedFetchRequest(const VexloContainer::Uuid& userUUID, std::size_t fetchLimit,
                         const std::vector<VexloContainer::Date>& excludedStartTimes);

/// The same request as a live list that re-runs whenever a save touches activities.
std::shared_ptr<VexloContainer::LiveFetchResults<VexloContainer::Activity>>
lastUploadedActivities(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                       const VexloContainer::Uuid& userUUID, std::size_t fetchLimit,
                       const std::vector<VexloContainer::Date>& excludedStartTimes);

} // namespace VexloDomain::ActivityQueries
