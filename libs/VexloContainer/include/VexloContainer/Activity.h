#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VexloContainer/Date.h"
#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/ManagedObject.h"
#include "VexloContainer/Uuid.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

class HardwareInfo;
class MediaItem;
class ObjectContext;
class Sample;

/// One ridden class: what a workout leaves in the store, with its one-second samples, the
/// machine it ran on and the class. An activity without `activityUrl` is not uploaded yet.
/// Deleting an activity deletes its samples; its class and hardware record stay.
/// Integers are kept at 64-bit width. Thread contract: as ManagedObject (its context's queue).
class VEXLOCONTAINER_EXPORT Activity final : public ManagedObject {
public:
    static constexpr EntityKind entityKind = EntityKind::Activity;

    /// Attributes and to-one links, in declaration order; sort and predicate keys.
    enum class Key : int {
        userUUID,
        userUpf,
        uploadTime1970,
        startTime1970,
        endTime1970,
        softwareInfo,
        sampleTimeMiliseconds,
        rating,
        rate,
        pulseDevice,
        powerDevice,
        intensityPoints,
        cadencePoints,
        totalPoints,
        nameClass,
        intensityFactor,
        classUUID,
        classMode,
        classType,
        classDurationMiliseconds,
        calories,
        cadenceDevice,
        activityUuid,
        hardwareInfo,
        activityUrl,
        monthYear,
        userHRMax,
        ftpAchieved,
        percentAchieved,
        mediaItem,
        polyline,
        distance,
        activityDuration,
    };

    /// A new activity with nothing set, inserted (unsaved) into `context` when one is given.
    static std::shared_ptr<Activity> create(const std::shared_ptr<ObjectContext>& context = nullptr);
    Activity(ConstructionToken token) : ManagedObject(token, entityKind) {}

    // --- Fetch requests (values; any thread) ---------------------------------------------
    /// The rider's activities, newest first.
    static FetchRequest<Activity> defaultFetchRequest(const Uuid& userUUID);
    /// The rider's activities of one class, newest first (batch size 20).
    static FetchRequest<Activity> fetchRequest(const Uuid& userUUID, const Uuid& classUUID);
    /// The activity with that identifier (limit 1).
    static FetchRequest<Activity> fetchRequest(const Uuid& uuid);
    /// The latest activity that started within one second either side of `startTime1970`
    /// cut to whole seconds (limit 1).
    static FetchRequest<Activity> fetchRequest(Date startTime1970);
    /// The rider's activities without `activityUrl`, newest first.
    static FetchRequest<Activity> activitiesNotUploaded(const Uuid& userUUID);
    /// The rider's activities with `activityUrl`, newest first.
    static FetchRequest<Activity> activitiesUploaded(const Uuid& userUUID);

    // --- Fetch-or-create (on the context's queue) ---------------------------------------
    /// The stored activity with that identifier, or a new empty one inserted into `context`.
    /// A failing fetch counts as finding nothing.
    static std::shared_ptr<Activity> takeToUpdate(const Uuid& uuid, const std::shared_ptr<ObjectContext>& context);
    /// The latest activity that started within one second of `startTime` (cut to whole
    /// seconds), or a new empty one inserted into `context`.
    static std::shared_ptr<Activity> takeToUpdate(Date startTime, const std::shared_ptr<ObjectContext>& context);
    /// As takeToUpdate, without creating: null when there is none or the fetch fails.
    static std::shared_ptr<Activity> getActivity(const Uuid& uuid, const std::shared_ptr<ObjectContext>& context);
    static std::shared_ptr<Activity> getActivity(Date startTime, const std::shared_ptr<ObjectContext>& context);

    // --- Attributes ---------------------------------------------------------------------
    [[nodiscard]] Uuid userUUID() const { return uuidValue(k(Key::userUUID)); }
    void setUserUUID(const Uuid& value) { setUuid(k(Key::userUUID), value); }
    /// The rider's FTP when the activity was created.
    [[nodiscard]] float userUpf() const { return floatValue(k(Key::userUpf)); }
    void setUserUpf(float value) { setReal(k(Key::userUpf), value); }
    [[nodiscard]] std::optional<Date> uploadTime1970() const { return optionalDateValue(k(Key::uploadTime1970)); }
    void setUploadTime1970(std::optional<Date> value) { setDate(k(Key::uploadTime1970), value); }
    /// Start of the workout; the callers store it cut to whole seconds.
    [[nodiscard]] Date startTime1970() const { return dateValue(k(Key::startTime1970)); }
    void setStartTime1970(Date value) { setDate(k(Key::startTime1970), value); }
    [[nodiscard]] std::optional<Date> endTime1970() const { return optionalDateValue(k(Key::endTime1970)); }
    void setEndTime1970(std::optional<Date> value) { setDate(k(Key::endTime1970), value); }
    [[nodiscard]] std::optional<std::string> softwareInfo() const { return optionalTextValue(k(Key::softwareInfo)); }
    void setSoftwareInfo(std::optional<std::string> value) { setText(k(Key::softwareInfo), std::move(value)); }
    /// Sampling period in milliseconds (1000).
    [[nodiscard]] std::int64_t sampleTimeMiliseconds() const { return integerValue(k(Key::sampleTimeMiliseconds)); }
    void setSampleTimeMiliseconds(std::int64_t value) { setInteger(k(Key::sampleTimeMiliseconds), value); }
    [[nodiscard]] float rating() const { return floatValue(k(Key::rating)); }
    void setRating(float value) { setReal(k(Key::rating), value); }
    [[nodiscard]] std::int64_t rate() const { return integerValue(k(Key::rate)); }
    void setRate(std::int64_t value) { setInteger(k(Key::rate), value); }
    [[nodiscard]] std::optional<std::string> pulseDevice() const { return optionalTextValue(k(Key::pulseDevice)); }
    void setPulseDevice(std::optional<std::string> value) { setText(k(Key::pulseDevice), std::move(value)); }
    [[nodiscard]] std::optional<std::string> powerDevice() const { return optionalTextValue(k(Key::powerDevice)); }
    void setPowerDevice(std::optional<std::string> value) { setText(k(Key::powerDevice), std::move(value)); }
    [[nodiscard]] std::int64_t intensityPoints() const { return integerValue(k(Key::intensityPoints)); }
    void setIntensityPoints(std::int64_t value) { setInteger(k(Key::intensityPoints), value); }
    [[nodiscard]] std::int64_t cadencePoints() const { return integerValue(k(Key::cadencePoints)); }
    void setCadencePoints(std::int64_t value) { setInteger(k(Key::cadencePoints), value); }
    [[nodiscard]] std::int64_t totalPoints() const { return integerValue(k(Key::totalPoints)); }
    void setTotalPoints(std::int64_t value) { setInteger(k(Key::totalPoints), value); }
    [[nodiscard]] std::string nameClass() const { return textValue(k(Key::nameClass)); }
    void setNameClass(std::string value) { setText(k(Key::nameClass), std::move(value)); }
    [[nodiscard]] float intensityFactor() const { return floatValue(k(Key::intensityFactor)); }
    void setIntensityFactor(float value) { setReal(k(Key::intensityFactor), value); }
    [[nodiscard]] Uuid classUUID() const { return uuidValue(k(Key::classUUID)); }
    void setClassUUID(const Uuid& value) { setUuid(k(Key::classUUID), value); }
    /// "POWER", "HR" or "CADENCE" (ClassMode::description).
    [[nodiscard]] std::string classMode() const { return textValue(k(Key::classMode)); }
    void setClassMode(std::string value) { setText(k(Key::classMode), std::move(value)); }
    /// "NORMAL", "TUTORIAL" or "FTP" (ClassType::description).
    [[nodiscard]] std::string classType() const { return textValue(k(Key::classType)); }
    void setClassType(std::string value) { setText(k(Key::classType), std::move(value)); }
    [[nodiscard]] std::int64_t classDurationMiliseconds() const
    {
        return integerValue(k(Key::classDurationMiliseconds));
    }
    void setClassDurationMiliseconds(std::int64_t value) { setInteger(k(Key::classDurationMiliseconds), value); }
    [[nodiscard]] double calories() const { return realValue(k(Key::calories)); }
    void setCalories(double value) { setReal(k(Key::calories), value); }
    [[nodiscard]] std::optional<std::string> cadenceDevice() const { return optionalTextValue(k(Key::cadenceDevice)); }
    void setCadenceDevice(std::optional<std::string> value) { setText(k(Key::cadenceDevice), std::move(value)); }
    [[nodiscard]] std::optional<Uuid> activityUuid() const { return optionalUuidValue(k(Key::activityUuid)); }
    void setActivityUuid(std::optional<Uuid> value) { setUuid(k(Key::activityUuid), value); }
    /// Location of the uploaded activity; none means not uploaded.
    [[nodiscard]] std::optional<std::string> activityUrl() const { return optionalTextValue(k(Key::activityUrl)); }
    void setActivityUrl(std::optional<std::string> value) { setText(k(Key::activityUrl), std::move(value)); }
    [[nodiscard]] std::optional<std::string> monthYear() const { return optionalTextValue(k(Key::monthYear)); }
    void setMonthYear(std::optional<std::string> value) { setText(k(Key::monthYear), std::move(value)); }
    [[nodiscard]] std::int64_t userHRMax() const { return integerValue(k(Key::userHRMax)); }
    void setUserHRMax(std::int64_t value) { setInteger(k(Key::userHRMax), value); }
    [[nodiscard]] std::int64_t ftpAchieved() const { return integerValue(k(Key::ftpAchieved)); }
    void setFtpAchieved(std::int64_t value) { setInteger(k(Key::ftpAchieved), value); }
    [[nodiscard]] std::int64_t percentAchieved() const { return integerValue(k(Key::percentAchieved)); }
    void setPercentAchieved(std::int64_t value) { setInteger(k(Key::percentAchieved), value); }
    [[nodiscard]] std::optional<std::string> polyline() const { return optionalTextValue(k(Key::polyline)); }
    void setPolyline(std::optional<std::string> value) { setText(k(Key::polyline), std::move(value)); }
    [[nodiscard]] double distance() const { return realValue(k(Key::distance)); }
    void setDistance(double value) { setReal(k(Key::distance), value); }
    [[nodiscard]] std::int64_t activityDuration() const { return integerValue(k(Key::activityDuration)); }
    void setActivityDuration(std::int64_t value) { setInteger(k(Key::activityDuration), value); }

    // --- Relationships ------------------------------------------------------------------
    /// The machine it was recorded on. Several activities may share one record, so reusing a
    /// record for a new activity leaves it with the earlier ones.
    [[nodiscard]] std::shared_ptr<HardwareInfo> hardwareInfo() const;
    void setHardwareInfo(const std::shared_ptr<HardwareInfo>& value);
    /// The class ridden; cleared (not deleted) when the class is removed.
    [[nodiscard]] std::shared_ptr<MediaItem> mediaItem() const;
    void setMediaItem(const std::shared_ptr<MediaItem>& value);
    /// The recorded samples, in time order, as this context sees them (unsaved ones included).
    [[nodiscard]] std::vector<std::shared_ptr<Sample>> samples() const;
    /// Links `sample` to this activity (same as sample->setActivity(this)).
    void addToSamples(const std::shared_ptr<Sample>& sample);

private:
    static constexpr int k(Key key) noexcept { return static_cast<int>(key); }
};

} // namespace VexloContainer
