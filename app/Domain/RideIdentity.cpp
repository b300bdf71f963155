/*
 * Copies a ride's identifying values out of its stored record and later looks the record up again
 * by them.
 */
#include "Domain/RideIdentity.h"

#include "VexloContainer/Activity.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloDomain {

using VexloContainer::Activity;

RideIdentity RideIdentity::of(const Activity& activity)
{
    return {.activityUuid = activity.activityUuid(),
            .activityUrl = activity.activityUrl(),
            .rider = activity.userUUID(),
            .startTime1970 = activity.startTime1970()};
}

std::shared_ptr<Activity> RideIdentity::find(VexloContainer::ObjectContext& context) const
{
    using Predicate = VexloContainer::Predicate<Activity>;
    // A failed fetch and an empty one both give null, so a caller cannot tell an error from an
    // absent record.
    const auto first = [&context](const Predicate& predicate) -> std::shared_ptr<Activity> {
        VexloContainer::FetchRequest<Activity> request;
        request.predicate = predicate;
        request.fetchLimit = 1;
        auto found = context.fetch(request);
        return found && !found->empty() ? found->front() : nullptr;
    };
    const auto ofRider = Predicate::equal(Activity::Key::userUUID, rider);
    if (activityUuid) {
        if (auto found = first(ofRider && Predicate::equal(Activity::Key::activityUuid, *activityUuid))) {
            return found;
        }
    }
    // Reached without an identifier, and also when the identifier matched no record of this rider.
    return first(ofRider && Predicate::equal(Activity::Key::startTime1970, startTime1970));
}

} // namespace VexloDomain
