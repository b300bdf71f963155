/*
 * Reads single values out of stored activities on the queue of the context that owns them. The
 * blocking getters share one helper, which runs a small reader through performAndWait.
 * activityUuidThen uses the same identifier reader without blocking: it answers during the call if
 * it can, otherwise it goes to the context's queue and from there to the given scheduler.
 */
#include "UseCases/ActivityValues.h"

#include "Dispatch/Scheduler.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloUseCases::ActivityValues {
namespace {

std::optional<Foundation::Uuid> uuidOf(const VexloContainer::Activity& activity)
{
    const auto uuid = activity.activityUuid();
    return uuid ? std::optional(Foundation::Uuid(uuid->bytes())) : std::nullopt;
}

// Without an activity or a context, fn is not run and its result type is value-initialized:
// nullopt for an optional, false for a bool.
template <class Fn>
auto read(const std::shared_ptr<VexloContainer::Activity>& activity, Fn fn) -> decltype(fn(*activity))
{
    const auto context = activity ? activity->managedObjectContext() : nullptr;
    if (!context) {
        return {};
    }
    return context->performAndWait([&] { return fn(*activity); });
}

} // namespace

std::optional<Foundation::Uuid> activityUuid(const std::shared_ptr<VexloContainer::Activity>& activity)
{
    return read(activity, uuidOf);
}

std::vector<Foundation::Uuid> activityUuids(const std::vector<std::shared_ptr<VexloContainer::Activity>>& activities)
{
    std::vector<Foundation::Uuid> uuids;
    uuids.reserve(activities.size());
    for (const auto& activity : activities) {
        // Activities without an identifier are skipped, so positions may shift: for three
        // activities where the second has none, the result holds two and its index 1 is the third
        // activity.
        if (auto uuid = activityUuid(activity)) {
            uuids.push_back(*uuid);
        }
    }
    return uuids;
}

std::optional<VexloContainer::Date> startTime1970(const std::shared_ptr<VexloContainer::Activity>& activity)
{
    // The declared optional return type makes the helper's {} mean "no value" rather than a
    // default date.
    return read(activity, [](const VexloContainer::Activity& on) -> std::optional<VexloContainer::Date> {
        return on.startTime1970();
    });
}

bool isUploaded(const std::shared_ptr<VexloContainer::Activity>& activity)
{
    return read(activity, [](const VexloContainer::Activity& on) { return on.activityUrl().has_value(); });
}

void activityUuidThen(const std::shared_ptr<VexloContainer::Activity>& activity, Dispatch::Scheduler& main,
                      std::function<void(const std::optional<Foundation::Uuid>&)> then)
{
    const auto context = activity ? activity->managedObjectContext() : nullptr;
    if (!context || context->queue().isCurrent()) {
        then(context ? uuidOf(*activity) : std::nullopt);
        return;
    }
    // The activity is captured to keep it alive until the read, and only the copied identifier
    // travels on to `main`. `main` is held by reference, so it must outlive the pending work.
    context->perform([activity, &main, then = std::move(then)]() mutable {
        main.schedule([uuid = uuidOf(*activity), then = std::move(then)] { then(uuid); });
    });
}

} // namespace VexloUseCases::ActivityValues
