/*
 * Builds the queries for activities and resolves an activity's links to other records. The request
 * builders share one base that sorts by start time, newest first, and add their own filters and
 * limits to it. Lookups by UUID or by start time hand those requests to shared first-or-insert and
 * first-or-null helpers. A link is a field on the record that points, so an activity's samples are
 * found from the sample side rather than kept in a list here.
 */
#include "VexloContainer/Activity.h"

#include "FetchOrCreate.h"
#include "ObjectAccess.h"
#include "VexloContainer/Calendar.h"
#include "VexloContainer/HardwareInfo.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/Sample.h"

namespace VexloContainer {

namespace {
using P = Predicate<Activity>;
using Key = Activity::Key;

// The descending sort decides which record a request limited to one result yields: of several
// matches, the one with the latest start.
FetchRequest<Activity> newestFirst(P predicate)
{
    FetchRequest<Activity> request;
    request.predicate = std::move(predicate);
    request.sortDescriptors = {{Key::startTime1970, false}};
    return request;
}
} // namespace

std::shared_ptr<Activity> Activity::create(const std::shared_ptr<ObjectContext>& context)
{
    auto object = std::make_shared<Activity>(token());
    insertInto(object, context);
    return object;
}

FetchRequest<Activity> Activity::defaultFetchRequest(const Uuid& userUUID)
{
    return newestFirst(P::equal(Key::userUUID, userUUID));
}

FetchRequest<Activity> Activity::fetchRequest(const Uuid& userUUID, const Uuid& classUUID)
{
    auto request = newestFirst(P::equal(Key::userUUID, userUUID) && P::equal(Key::classUUID, classUUID));
    request.fetchBatchSize = 20;
    return request;
}

FetchRequest<Activity> Activity::fetchRequest(const Uuid& uuid)
{
    auto request = newestFirst(P::equal(Key::activityUuid, uuid));
    request.fetchBatchSize = 1;
    request.fetchLimit = 1;
    return request;
}

// Matches a window, not an exact time. For 10:00:00.7 the fraction is dropped and the bounds
// become 09:59:59 and 10:00:01, so a start stored with its fraction is still found.
FetchRequest<Activity> Activity::fetchRequest(Date startTime1970)
{
    const Date time = Calendar::filterDate(startTime1970);
    auto request =
        newestFirst(P::between(Key::startTime1970, time - std::chrono::seconds(1), time + std::chrono::seconds(1)));
    request.fetchLimit = 1;
    return request;
}

// A null activityUrl is what marks an activity as not uploaded; activitiesUploaded() tests the
// opposite.
FetchRequest<Activity> Activity::activitiesNotUploaded(const Uuid& userUUID)
{
    return newestFirst(P::equal(Key::userUUID, userUUID) && P::isNull(Key::activityUrl));
}

FetchRequest<Activity> Activity::activitiesUploaded(const Uuid& userUUID)
{
    return newestFirst(P::isNotNull(Key::activityUrl) && P::equal(Key::userUUID, userUUID));
}

std::shared_ptr<Activity> Activity::takeToUpdate(const Uuid& uuid, const std::shared_ptr<ObjectContext>& context)
{
    return detail::firstOrInsert(fetchRequest(uuid), context);
}

std::shared_ptr<Activity> Activity::takeToUpdate(Date startTime, const std::shared_ptr<ObjectContext>& context)
{
    // fetchRequest(Date) drops the fraction again, which changes nothing on a time that is already
    // a whole second.
    return detail::firstOrInsert(fetchRequest(Calendar::filterDate(startTime)), context);
}

std::shared_ptr<Activity> Activity::getActivity(const Uuid& uuid, const std::shared_ptr<ObjectContext>& context)
{
    return detail::firstOrNull(fetchRequest(uuid), context);
}

std::shared_ptr<Activity> Activity::getActivity(Date startTime, const std::shared_ptr<ObjectContext>& context)
{
    return detail::firstOrNull(fetchRequest(Calendar::filterDate(startTime)), context);
}

std::shared_ptr<HardwareInfo> Activity::hardwareInfo() const
{
    return std::static_pointer_cast<HardwareInfo>(linkedObject(k(Key::hardwareInfo)));
}

void Activity::setHardwareInfo(const std::shared_ptr<HardwareInfo>& value)
{
    setLinkedObject(k(Key::hardwareInfo), value);
}

std::shared_ptr<MediaItem> Activity::mediaItem() const
{
    return std::static_pointer_cast<MediaItem>(linkedObject(k(Key::mediaItem)));
}

void Activity::setMediaItem(const std::shared_ptr<MediaItem>& value)
{
    setLinkedObject(k(Key::mediaItem), value);
}

// Requesting EntityKind::Sample is what makes the unchecked cast below valid. The vector is built
// anew on each call, so adding to it links nothing.
std::vector<std::shared_ptr<Sample>> Activity::samples() const
{
    std::vector<std::shared_ptr<Sample>> result;
    for (auto& object : inverseObjects(EntityKind::Sample, static_cast<int>(Sample::Key::activity),
                                       static_cast<int>(Sample::Key::timeMiliseconds))) {
        result.push_back(std::static_pointer_cast<Sample>(std::move(object)));
    }
    return result;
}

// Sets the link on the sample, which samples() then finds. shared_from_this() needs this activity
// to be owned by a shared_ptr already, as one from create() is. A null sample is ignored.
void Activity::addToSamples(const std::shared_ptr<Sample>& sample)
{
    if (sample) {
        sample->setActivity(std::static_pointer_cast<Activity>(shared_from_this()));
    }
}

} // namespace VexloContainer
