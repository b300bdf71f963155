#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Foundation/Uuid.h"
#include "VexloContainer/Date.h"

namespace VexloContainer {
class Activity;
} // namespace VexloContainer

/// Values of stored activities read on their own context's queue (the caller waits), so the use
/// cases may read them from the main thread whatever context the activity lives in.
/// Thread contract: any thread but a context queue other than the activity's.
namespace VexloUseCases::ActivityValues {

/// The activity's identifier; none for a null activity, one out of the store or without one.
std::optional<Foundation::Uuid> activityUuid(const std::shared_ptr<VexloContainer::Activity>& activity);
/// The identifiers of those that have one, in the given order.
std::vector<Foundation::Uuid> activityUuids(const std::vector<std::shared_ptr<VexloContainer::Activity>>& activities);
/// The activity's start time; none for a null activity or one out of the store.
std::optional<VexloContainer::Date> startTime1970(const std::shared_ptr<VexloContainer::Activity>& activity);
/// Whether the activity carries the address of its uploaded document.
bool isUploaded(const std::shared_ptr<VexloContainer::Activity>& activity);

} // namespace VexloUseCases::ActivityValues
