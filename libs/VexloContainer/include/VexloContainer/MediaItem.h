#pragma once

#include <array>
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

class Activity;
class InfoBlock;
class ObjectContext;

/// One video class of the catalogue with its training blocks in class order. Deleting a class
/// deletes its blocks and clears (keeps) the activities ridden on it.
/// Thread contract: as ManagedObject.
class VEXLOCONTAINER_EXPORT MediaItem final : public ManagedObject {
public:
    static constexpr EntityKind entityKind = EntityKind::MediaItem;
    enum class Key : int {
        videoUrl,
        videoLocalData,
        uuid,
        urlThumbnailSmall,
        urlThumbnailBig,
        tss,
        trainingType,
        title,
        rateCount,
        rate,
        polyLineGrpah,
        level,
        lastDateDone,
        language,
        jsonUrl,
        intensityFactor,
        indexOrder,
        duration,
        descriptionClass,
        dateClass,
        date,
        classType,
        instructor,
        insertionDate,
        thumbnailSmall,
        thumbnailBig,
        polyLineGrpahData,
        isSameLanguageOfCurrentDevice,
    };

    /// Difficulty of a class (raw values 0...3).
    enum class Level : int { easy = 0, medium = 1, hard = 2, veryHard = 3 };
    static constexpr std::array<Level, 4> allLevels{Level::easy, Level::medium, Level::hard, Level::veryHard};
    static std::optional<Level> levelFromRawValue(std::int64_t rawValue) noexcept;
    /// The localisation key ("LEVEL.EASY" ...); the program's string tables translate it.
    static std::string description(Level level);
    /// The picture name ("easy", "medium", "hard", "veryHard").
    static std::string levelImage(Level level);

    /// Kind of training (raw values 0...5; the names are the service's).
    enum class TrainingType : int {
        RecoveryEndurance = 0,
        Endurace = 1,
        Tempo = 2,
        Threshold = 3,
        VO2_Max = 4,
        Anaerobic = 5
    };
    static constexpr std::array<TrainingType, 6> allTrainingTypes{
        TrainingType::RecoveryEndurance, TrainingType::Endurace, TrainingType::Tempo,
        TrainingType::Threshold,         TrainingType::VO2_Max,  TrainingType::Anaerobic};
    static std::optional<TrainingType> trainingTypeFromRawValue(std::int64_t rawValue) noexcept;
    /// The localisation key ("TrainingType.Tempo" ...).
    static std::string description(TrainingType type);

    static std::shared_ptr<MediaItem> create(const std::shared_ptr<ObjectContext>& context = nullptr);
    MediaItem(ConstructionToken token) : ManagedObject(token, entityKind) {}

    // --- Fetch requests -------------------------------------------------------------------
    /// The class with that identifier (sorted by title, limit 1).
    static FetchRequest<MediaItem> fetchRequest(const Uuid& uuid);
    /// Every class in catalogue order (indexOrder ascending).
    static FetchRequest<MediaItem> allItemsIndexOrder();
    /// Every class sorted by `keyPath`.
    static FetchRequest<MediaItem> allItems(Key keyPath, bool ascending);
    /// The stored class with that identifier, or a new empty one inserted into `context`.
    static std::shared_ptr<MediaItem> takeToUpdate(const Uuid& uuid, const std::shared_ptr<ObjectContext>& context);

    // --- Attributes -----------------------------------------------------------------------
    [[nodiscard]] std::optional<std::string> videoUrl() const { return optionalTextValue(k(Key::videoUrl)); }
    void setVideoUrl(std::optional<std::string> value) { setText(k(Key::videoUrl), std::move(value)); }
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> videoLocalData() const
    {
        return dataValue(k(Key::videoLocalData));
    }
    void setVideoLocalData(std::optional<std::vector<std::uint8_t>> value)
    {
        setData(k(Key::videoLocalData), std::move(value));
    }
    [[nodiscard]] Uuid uuid() const { return uuidValue(k(Key::uuid)); }
    void setUuid(const Uuid& value) { ManagedObject::setUuid(k(Key::uuid), value); }
    [[nodiscard]] std::string urlThumbnailSmall() const { return textValue(k(Key::urlThumbnailSmall)); }
    void setUrlThumbnailSmall(std::string value) { setText(k(Key::urlThumbnailSmall), std::move(value)); }
    [[nodiscard]] std::optional<std::string> urlThumbnailBig() const
    {
        return optionalTextValue(k(Key::urlThumbnailBig));
    }
    void setUrlThumbnailBig(std::optional<std::string> value) { setText(k(Key::urlThumbnailBig), std::move(value)); }
    [[nodiscard]] float tss() const { return floatValue(k(Key::tss)); }
    void setTss(float value) { setReal(k(Key::tss), value); }
    /// Raw value of TrainingType.
    [[nodiscard]] std::int64_t trainingType() const { return integerValue(k(Key::trainingType)); }
    void setTrainingType(std::int64_t value) { setInteger(k(Key::trainingType), value); }
    [[nodiscard]] std::string title() const { return textValue(k(Key::title)); }
    void setTitle(std::string value) { setText(k(Key::title), std::move(value)); }
    [[nodiscard]] std::int64_t rateCount() const { return integerValue(k(Key::rateCount)); }
    void setRateCount(std::int64_t value) { setInteger(k(Key::rateCount), value); }
    [[nodiscard]] float rate() const { return floatValue(k(Key::rate)); }
    void setRate(float value) { setReal(k(Key::rate), value); }
    /// The class graph as an encoded polyline.
    [[nodiscard]] std::string polyLineGrpah() const { return textValue(k(Key::polyLineGrpah)); }
    void setPolyLineGrpah(std::string value) { setText(k(Key::polyLineGrpah), std::move(value)); }
    /// Raw value of Level.
    [[nodiscard]] std::int64_t level() const { return integerValue(k(Key::level)); }
    void setLevel(std::int64_t value) { setInteger(k(Key::level), value); }
    [[nodiscard]] std::int64_t lastDateDone() const { return integerValue(k(Key::lastDateDone)); }
    void setLastDateDone(std::int64_t value) { setInteger(k(Key::lastDateDone), value); }
    [[nodiscard]] std::string language() const { return textValue(k(Key::language)); }
    void setLanguage(std::string value) { setText(k(Key::language), std::move(value)); }
    [[nodiscard]] std::string jsonUrl() const { return textValue(k(Key::jsonUrl)); }
    void setJsonUrl(std::string value) { setText(k(Key::jsonUrl), std::move(value)); }
    [[nodiscard]] float intensityFactor() const { return floatValue(k(Key::intensityFactor)); }
    void setIntensityFactor(float value) { setReal(k(Key::intensityFactor), value); }
    /// Position in the catalogue order.
    [[nodiscard]] std::int64_t indexOrder() const { return integerValue(k(Key::indexOrder)); }
    void setIndexOrder(std::int64_t value) { setInteger(k(Key::indexOrder), value); }
    /// Milliseconds.
    [[nodiscard]] std::int64_t duration() const { return integerValue(k(Key::duration)); }
    void setDuration(std::int64_t value) { setInteger(k(Key::duration), value); }
    [[nodiscard]] std::optional<std::string> descriptionClass() const
    {
        return optionalTextValue(k(Key::descriptionClass));
    }
    void setDescriptionClass(std::optional<std::string> value) { setText(k(Key::descriptionClass), std::move(value)); }
    [[nodiscard]] std::optional<std::string> dateClass() const { return optionalTextValue(k(Key::dateClass)); }
    void setDateClass(std::optional<std::string> value) { setText(k(Key::dateClass), std::move(value)); }
    [[nodiscard]] std::int64_t date() const { return integerValue(k(Key::date)); }
    void setDate(std::int64_t value) { setInteger(k(Key::date), value); }
    /// Raw value of ClassType.
    [[nodiscard]] std::int64_t classType() const { return integerValue(k(Key::classType)); }
    void setClassType(std::int64_t value) { setInteger(k(Key::classType), value); }
    /// Identifier of the class's instructor (a value, not a link).
    [[nodiscard]] Uuid instructor() const { return uuidValue(k(Key::instructor)); }
    void setInstructor(const Uuid& value) { ManagedObject::setUuid(k(Key::instructor), value); }
    [[nodiscard]] Date insertionDate() const { return dateValue(k(Key::insertionDate)); }
    void setInsertionDate(Date value) { ManagedObject::setDate(k(Key::insertionDate), value); }
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> thumbnailSmall() const
    {
        return dataValue(k(Key::thumbnailSmall));
    }
    void setThumbnailSmall(std::optional<std::vector<std::uint8_t>> value)
    {
        setData(k(Key::thumbnailSmall), std::move(value));
    }
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> thumbnailBig() const
    {
        return dataValue(k(Key::thumbnailBig));
    }
    void setThumbnailBig(std::optional<std::vector<std::uint8_t>> value)
    {
        setData(k(Key::thumbnailBig), std::move(value));
    }
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> polyLineGrpahData() const
    {
        return dataValue(k(Key::polyLineGrpahData));
    }
    void setPolyLineGrpahData(std::optional<std::vector<std::uint8_t>> value)
    {
        setData(k(Key::polyLineGrpahData), std::move(value));
    }

    /// Upper-case text form of `uuid`; the class's identity in lists.
    [[nodiscard]] std::string id() const { return uuid().uuidString(); }

    // --- Relationships --------------------------------------------------------------------
    /// The training blocks in class order, as this context sees them.
    [[nodiscard]] std::vector<std::shared_ptr<InfoBlock>> blocks() const;
    /// Appends `block` at the end of the blocks (moving it from another class).
    void addToBlocks(const std::shared_ptr<InfoBlock>& block);
    /// Inserts `block` at `index` (clamped to the end) and renumbers the blocks.
    void insertIntoBlocks(const std::shared_ptr<InfoBlock>& block, std::size_t index);
    /// Unlinks `block` from this class (it stays in the store until deleted).
    void removeFromBlocks(const std::shared_ptr<InfoBlock>& block);
    /// The activities ridden on this class, newest first.
    [[nodiscard]] std::vector<std::shared_ptr<Activity>> activities() const;

private:
    static constexpr int k(Key key) noexcept { return static_cast<int>(key); }
};

} // namespace VexloContainer
