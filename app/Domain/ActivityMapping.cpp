/*
 * Turns received full activities and history entries into stored ones. The two publisher functions
 * work on the context's queue: they check a record, find or create its activity, and pass both to
 * the matching update function. The update functions check again because they can also be called
 * directly; this is why the results of the inner calls are discarded, the record having passed
 * already. Full documents and history entries may reach the same activity in either order, so some
 * fields are written only when the activity lacks them or the record carries them.
 */
#include "Domain/ActivityMapping.h"

#include <chrono>
#include <string>

#include "Domain/MapRecords.h"
#include "Domain/MediaItemMapping.h"
#include "Domain/RecordConversion.h"
#include "Foundation/Dates.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/Fail.h"
#include "Reactive/Just.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Calendar.h"
#include "VexloContainer/ClassMode.h"
#include "VexloContainer/ClassType.h"
#include "VexloContainer/HardwareInfo.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/Sample.h"

namespace VexloDomain::ActivityMapping {

using RecordConversion::narrowed;
using VexloContainer::Activity;

namespace {

// Stands in for a missing class type in full records and history entries alike, so both give the
// same value.
const std::string defaultClassType = VexloContainer::description(VexloContainer::ClassType::normal);

void trace(const Activity& activity)
{
    LogCentral::Logger::debug(
        [&] { return std::to_string(Foundation::millisecondsSince1970(activity.startTime1970())); }, __FILE__,
        "mapping", LogCentral::GenericLogIdentifier);
}

// Reuses a match, so that mapping the same ride twice updates one stored activity and does not add
// a second. On a new activity the update that follows writes the rider and the start time, which
// are what a later lookup goes by.
std::shared_ptr<Activity> takeActivity(const VexloContainer::Uuid& userUUID, VexloContainer::Date startTime,
                                       const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    auto found = findActivity(userUUID, startTime, context);
    return found ? found : Activity::create(context);
}

// Stops at the first value that does not fit and names it by position: too large a cadence in the
// third sample is reported as samples[2].cadence.
std::expected<void, MappingError> checkSamples(const std::vector<VexloDezedozApi::SampleDTO>& samples)
{
    for (std::size_t index = 0; index < samples.size(); ++index) {
        const auto& sample = samples[index];
        const std::string field = "samples[" + std::to_string(index) + "].";
        for (const auto& [value, name] : {std::pair{sample.power, "power"}, std::pair{sample.cadence, "cadence"},
                                          std::pair{sample.pulse, "pulse"}}) {
            if (auto fits = narrowed<std::int32_t>(value, field + name); !fits) {
                return std::unexpected(std::move(fits.error()));
            }
        }
    }
    return {};
}

} // namespace

std::shared_ptr<Activity> findActivity(const VexloContainer::Uuid& userUUID, VexloContainer::Date startTime,
                                       const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    using Predicate = VexloContainer::Predicate<Activity>;
    // The window is centred on the cut time: a start of 10:00:05.700 becomes 10:00:05, and stored
    // starts from 10:00:04 to 10:00:06 are looked for.
    const auto start = VexloContainer::Calendar::filterDate(startTime);
    VexloContainer::FetchRequest<Activity> request;
    request.predicate = Predicate::equal(Activity::Key::userUUID, userUUID) &&
                        Predicate::between(Activity::Key::startTime1970, start - std::chrono::seconds(1),
                                           start + std::chrono::seconds(1));
    // Newest first together with the limit of one settles which activity is taken when several lie
    // in the window.
    request.sortDescriptors = {{Activity::Key::startTime1970, false}};
    request.fetchLimit = 1;
    auto found = context->fetch(request);
    // A failed fetch gives null just as an empty result does.
    return found && !found->empty() ? found->front() : nullptr;
}

// Checks the whole record ahead of any write, including samples and an embedded class that the
// update may then skip because the activity has its own. The update relies on this when it ignores
// the results for single samples and for the class.
std::expected<void, MappingError> validate(const VexloDezedozApi::ActivityDTO& record)
{
    if (auto period = narrowed<std::int16_t>(record.sampleTime, "sampleTime"); !period) {
        return std::unexpected(std::move(period.error()));
    }
    // A missing heart rate is checked as 0, the value the update writes for it, so its absence
    // alone does not refuse the record.
    if (auto heartRate = narrowed<std::int16_t>(record.userHRMax.value_or(0), "userHRMax"); !heartRate) {
        return std::unexpected(std::move(heartRate.error()));
    }
    if (record.dezedozClass) {
        if (auto embedded = MediaItemMapping::validate(*record.dezedozClass); !embedded) {
            auto error = std::move(embedded.error());
            // The prefix shows that the field belongs to the embedded class: a refused field "n"
            // is reported as dezedozClass.n.
            error.field = "dezedozClass." + error.field;
            return std::unexpected(std::move(error));
        }
    }
    return checkSamples(record.samples);
}

std::expected<void, MappingError> validate(const VexloDezedozApi::ShortActivityDTO& record)
{
    // Missing points pass as 0. The limit is that of a signed 32-bit number: 2147483647 fits,
    // 2147483648 is refused.
    for (const auto& [value, name] :
         {std::pair{record.intensityPoints, "intensityPoints"}, std::pair{record.cadencePoints, "cadencePoints"},
          std::pair{record.totalPoints, "totalPoints"}}) {
        if (auto fits = narrowed<std::int32_t>(value.value_or(0), name); !fits) {
            return std::unexpected(std::move(fits.error()));
        }
    }
    return {};
}

void updateFromHardwareInfoDTO(VexloContainer::HardwareInfo& hardware, const VexloDezedozApi::HardwareInfoDTO& record)
{
    hardware.setModel(record.model);
    hardware.setOs(record.os);
    hardware.setVersion(record.version);
}

std::expected<void, MappingError> updateFromSampleDTO(VexloContainer::Sample& sample,
                                                      const VexloDezedozApi::SampleDTO& record)
{
    // The sample is wrapped in a list of one to share the check, so an error from here reads
    // samples[0] whatever the sample's place in its activity.
    if (auto valid = checkSamples({record}); !valid) {
        return valid;
    }
    sample.setPower(record.power);
    sample.setCadence(record.cadence);
    sample.setHeartRate(record.pulse);
    sample.setSpeed(record.speed);
    sample.setTimeMiliseconds(record.timeMiliseconds);
    return {};
}

std::expected<void, MappingError> updateFromActivityDTO(const std::shared_ptr<Activity>& activity,
                                                        const VexloDezedozApi::ActivityDTO& record,
                                                        const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    if (auto valid = validate(record); !valid) {
        return valid;
    }
    // Missing points are written as 0 over whatever is stored, unlike in the history update, which
    // leaves stored points alone when an entry has none.
    activity->setIntensityPoints(record.intensityPoints.value_or(0));
    activity->setCadencePoints(record.cadencePoints.value_or(0));
    activity->setTotalPoints(record.totalPoints.value_or(0));
    activity->setClassType(record.classType.value_or(defaultClassType));
    activity->setClassMode(record.classMode);
    activity->setUserUUID(RecordConversion::toStore(record.userUUID));
    activity->setUserUpf(record.userUpf);
    activity->setClassUUID(RecordConversion::toStore(record.classUUID));
    activity->setNameClass(record.className);
    activity->setClassDurationMiliseconds(record.classDuration);
    activity->setUploadTime1970(VexloContainer::Calendar::filterDate(record.uploadTime));
    // Cut to whole seconds in the same way as findActivity cuts its argument, so the same ride is
    // later found at the middle of the search window.
    activity->setStartTime1970(VexloContainer::Calendar::filterDate(record.startTime));
    activity->setPercentAchieved(record.percentAchieved.value_or(0));
    activity->setCalories(record.calories.value_or(0.0));
    activity->setIntensityFactor(record.intensityFactor.value_or(0.0F));
    activity->setRating(record.rating.value_or(0.0F));
    activity->setPowerDevice(record.powerDevice);
    activity->setCadenceDevice(record.cadenceDevice);
    activity->setPulseDevice(record.pulseDevice);
    activity->setSoftwareInfo(record.softwareInfo);
    // A missing distance or duration is stored as -1, which keeps it apart from a received 0.
    activity->setDistance(record.distance.value_or(-1.0));
    activity->setActivityDuration(record.activityDuration.value_or(-1));

    if (record.hardwareInfo && !activity->hardwareInfo()) {
        const auto& machine = *record.hardwareInfo;
        // One record serves every activity recorded on the same machine.
        auto hardware = VexloContainer::HardwareInfo::takeToUpdate(machine.version, machine.os, machine.model, context);
        // Writes the same three values the lookup went by, so the record goes on matching later
        // lookups for this machine.
        updateFromHardwareInfoDTO(*hardware, machine);
        activity->setHardwareInfo(hardware);
    }

    // validate() has made sure that the period fits the 16 bits of the store.
    activity->setSampleTimeMiliseconds(record.sampleTime);
    // Adding samples again when the same document arrives twice would double them: 600 would
    // become 1200.
    if (activity->samples().empty()) {
        for (const auto& received : record.samples) {
            auto sample = VexloContainer::Sample::create(context);
            (void)updateFromSampleDTO(*sample, received); // checked by validate()
            // The link is made from the sample's side; without it the new sample would sit in the
            // context belonging to no activity.
            sample->setActivity(activity);
        }
    }
    activity->setUserHRMax(record.userHRMax.value_or(0));
    activity->setFtpAchieved(record.ftpAchieved.value_or(0));

    if (!activity->mediaItem() && record.dezedozClass) {
        const auto& embedded = *record.dezedozClass;
        // Looked up by the embedded class's own identifier, which the fill below writes: looking
        // it up by another identifier would give one stored class a second class's identity.
        auto item = VexloContainer::MediaItem::takeToUpdate(RecordConversion::toStore(embedded.uuid), context);
        // A class that already has blocks counts as filled and is linked as it stands, so the
        // embedded copy does not overwrite it.
        if (item->blocks().empty()) {
            (void)MediaItemMapping::updateFromMediaItemDTO(item, embedded, context); // checked by validate()
        }
        activity->setMediaItem(item);
    }
    return {};
}

std::expected<void, MappingError> updateFromShortActivityDTO(Activity& activity,
                                                             const VexloDezedozApi::ShortActivityDTO& record)
{
    if (auto valid = validate(record); !valid) {
        return valid;
    }
    // This address and the upload time below are what ActivityService tests to tell an uploaded
    // ride from one still to be sent.
    activity.setActivityUrl(record.activityUrl.absoluteString());
    activity.setActivityUuid(RecordConversion::toStore(record.activityUuid));
    activity.setClassDurationMiliseconds(record.classDuration);
    // A missing mode becomes that of a power class here, while a full record's mode is written as
    // received.
    activity.setClassMode(
        record.classMode.value_or(VexloContainer::description(VexloContainer::ClassMode::powerClass)));
    activity.setNameClass(record.className.value_or("No Name"));
    activity.setClassType(record.classType.value_or(defaultClassType));
    activity.setClassUUID(RecordConversion::toStore(record.classUuid));
    activity.setFtpAchieved(record.ftpAchieved.value_or(0));
    activity.setPercentAchieved(record.percentAchieved.value_or(0));
    activity.setUploadTime1970(VexloContainer::Calendar::filterDate(record.uploadTime));
    activity.setStartTime1970(VexloContainer::Calendar::filterDate(record.startTime));
    activity.setUserUUID(RecordConversion::toStore(record.userUuid));
    // Points the entry does not carry leave the stored ones alone, so a history page does not wipe
    // out points from a full document. A received 0 is written.
    if (record.intensityPoints) {
        activity.setIntensityPoints(*record.intensityPoints);
    }
    if (record.cadencePoints) {
        activity.setCadencePoints(*record.cadencePoints);
    }
    // For the total, a received 0 is skipped too: a stored 120 stays 120 after an entry with 0 and
    // becomes 130 after one with 130.
    if (record.totalPoints && *record.totalPoints > 0) {
        activity.setTotalPoints(*record.totalPoints);
    }
    activity.setPolyline(record.polyline);
    return {};
}

Reactive::AnyPublisher<std::shared_ptr<Activity>, MappingError>
mapToActivity(const VexloDezedozApi::ActivityDTO& record, const std::shared_ptr<VexloContainer::ObjectContext>& context,
              const std::optional<std::string>& activityUrl)
{
    auto mapped = context->performAndWait([&]() -> std::expected<std::shared_ptr<Activity>, MappingError> {
        // Checked before an activity is taken: otherwise a refused record could leave a new, empty
        // activity in the context.
        if (auto valid = validate(record); !valid) {
            return std::unexpected(std::move(valid.error()));
        }
        auto activity = takeActivity(RecordConversion::toStore(record.userUUID), record.startTime, context);
        (void)updateFromActivityDTO(activity, record, context);
        // The full update writes neither address nor identifier, so without an address both stay
        // as they were.
        if (activityUrl) {
            activity->setActivityUrl(*activityUrl);
            // An identifier already stored, for instance from a history entry, wins over the
            // document's.
            if (record.activityUuid && !activity->activityUuid()) {
                activity->setActivityUuid(RecordConversion::toStore(*record.activityUuid));
            }
        }
        trace(*activity);
        return activity;
    });
    // The mapping is done by now, whether or not anyone subscribes; the publisher only hands over
    // the result. setFailureType gives the success branch the same type as the failing one.
    if (!mapped) {
        return Reactive::Fail<std::shared_ptr<Activity>, MappingError>(std::move(mapped.error()));
    }
    return Reactive::Just(std::move(*mapped)).setFailureType<MappingError>();
}

Reactive::AnyPublisher<MappedRecords<Activity>, Reactive::Never>
toActivities(const std::vector<VexloDezedozApi::ShortActivityDTO>& records,
             const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    // The check is passed apart from the mapping, so that a refused entry is reported without an
    // activity being taken for it.
    auto mapped = detail::mapRecords<Activity>(
        records, *context, [](const auto& record) { return validate(record); },
        [&context](const VexloDezedozApi::ShortActivityDTO& record) {
            // Looked up afresh for each entry, so it also finds activities made earlier in the
            // same page: starts of 10:00:05.2 and 10:00:05.9 by one rider both cut to 10:00:05 and
            // share one activity.
            auto activity = takeActivity(RecordConversion::toStore(record.userUuid), record.startTime, context);
            (void)updateFromShortActivityDTO(*activity, record);
            trace(*activity);
            return activity;
        });
    return Reactive::Just(std::move(mapped));
}

} // namespace VexloDomain::ActivityMapping
