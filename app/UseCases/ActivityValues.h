#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Foundation/Uuid.h"
#include "VexloContainer/Date.h"

namespace Dispatch {
class Scheduler;
} // namespace Dispatch
namespace VexloContainer {
class Activity;
} // namespace VexloContainer

/// Values of stored activities read on their own context's queue. The direct reads wait for that
/// queue: call them on it, on the main thread for the main context's activities (the history's),
/// or from a worker; the main thread never waits for a background context's queue (a ride's
/// activity), so there the `...Then` forms hand the value back instead.
/// Thread contract: as above; never from a context queue other than the activity's.
namespace VexloUseCases::ActivityValues {

/// The activity's identifier; none for a null activity, one out of the store or without one.
std::optional<Foundation::Uuid> activityUuid(const std::shared_ptr<VexloContainer::Activity>& activity);
/// The identifiers of those that have one, in the given order.
std::vector<Foundation::Uuid> activityUuids(const std::vector<std::shared_ptr<VexloContainer::Activity>>& activities);
/// The activity's start time; none for a null activity or one out of the store.
std::optional<VexloContainer::Date> startTime1970(const std::shared_ptr<VexloContainer::Activity>& activity);
/// Whether the activity carries the address of its uploaded document.
bool isUploaded(const std::shared_ptr<VexloContainer::Activity>& activity);

/// The activity's identifier handed to `then` on `main`, the scheduler given, never waited for:
/// during the call when the caller is on the activity's context's queue (the main context's
/// activities on the main thread) or the activity is out of the store, else read on that queue
/// and handed over on a later turn of `main` (after what the caller queued there before).
void activityUuidThen(const std::shared_ptr<VexloContainer::Activity>& activity, Dispatch::Scheduler& main,
                      std::function<void(const std::optional<Foundation::Uuid>&)> then);

} // namespace VexloUseCases::ActivityValues
