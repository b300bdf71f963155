/*
 * Gives activities their identity and order in lists and builds the query for a rider's latest
 * uploaded ones. The live list runs exactly the request that lastUploadedFetchRequest builds, so
 * the conditions are kept in one place.
 */
#include "Domain/ActivityQueries.h"

#include "Foundation/Dates.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloDomain::ActivityQueries {

using VexloContainer::Activity;

std::int64_t id(const Activity& activity)
{
    // An activity whose values are not loaded gets 0, and its start time is not read.
    if (activity.isFault()) {
        return 0;
    }
    return Foundation::millisecondsSince1970(activity.startTime1970());
}

bool precedes(const Activity& a, const Activity& b)
{
    return a.startTime1970() < b.startTime1970();
}

VexloContainer::FetchRequest<Activity>
lastUploadedFetchRequest(const VexloContainer::Uuid& userUUID, std::size_t fetchLimit,
                         const std::vector<VexloContainer::Date>& excludedStartTimes)
{
    using Predicate = VexloContainer::Predicate<Activity>;
    auto request = Activity::defaultFetchRequest(userUUID);
    const auto uploaded = Predicate::isNotNull(Activity::Key::activityUrl);
    const auto notExcluded = !Predicate::in(Activity::Key::startTime1970, excludedStartTimes);
    // The restriction to the rider comes from the default request, so its predicate is kept and
    // narrowed; replacing it would let in other riders' activities.
    request.predicate = request.predicate ? *request.predicate && uploaded && notExcluded : notExcluded && uploaded;
    request.returnsObjectsAsFaults = false;
    request.fetchLimit = fetchLimit;
    // Descending order makes the limit keep the newest: of starts at 8, 9 and 10 o'clock, a limit
    // of 2 gives 10 and 9.
    request.sortDescriptors = {{Activity::Key::startTime1970, false}};
    return request;
}

std::shared_ptr<VexloContainer::LiveFetchResults<Activity>>
lastUploadedActivities(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                       const VexloContainer::Uuid& userUUID, std::size_t fetchLimit,
                       const std::vector<VexloContainer::Date>& excludedStartTimes)
{
    return context->liveFetch(lastUploadedFetchRequest(userUUID, fetchLimit, excludedStartTimes));
}

} // namespace VexloDomain::ActivityQueries
