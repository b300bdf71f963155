#pragma once

#include <cstdint>
#include <memory>

#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/ManagedObject.h"
#include "VexloContainer/Uuid.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

class MediaItem;
class ObjectContext;

/// One training block of a class; blocks are kept in class order and go with their class.
/// Thread contract: as ManagedObject.
class VEXLOCONTAINER_EXPORT InfoBlock final : public ManagedObject {
public:
    static constexpr EntityKind entityKind = EntityKind::InfoBlock;
    enum class Key : int {
        zoneValue,
        startSeconds,
        endSeconds,
        typeOfBlock,
        pulseMin,
        pulseMax,
        powerMin,
        powerMax,
        cadenceMin,
        cadenceMax,
        mediaItem,
        /// Position among its class's blocks; kept by the store.
        mediaItemPosition,
    };

    static std::shared_ptr<InfoBlock> create(const std::shared_ptr<ObjectContext>& context = nullptr);
    InfoBlock(ConstructionToken token) : ManagedObject(token, entityKind) {}

    /// The block of class `uuid` that starts at exactly `startSeconds` (limit 1).
    static FetchRequest<InfoBlock> fetchRequest(float startSeconds, const Uuid& uuid);
    /// The block of class `uuid` that ends at exactly `endSeconds` (limit 1).
    static FetchRequest<InfoBlock> fetchRequestEnd(float endSeconds, const Uuid& uuid);
    /// The class's block at that start, or a new empty block inserted into `context` (its class
    /// is left for the caller to set).
    static std::shared_ptr<InfoBlock> takeToUpdateOrInsert(float startSeconds, const Uuid& mediaUUID,
                                                           const std::shared_ptr<ObjectContext>& context);
    /// The same by end seconds.
    static std::shared_ptr<InfoBlock> takeToUpdateOrInsertEnd(float endSeconds, const Uuid& mediaUUID,
                                                              const std::shared_ptr<ObjectContext>& context);

    [[nodiscard]] std::int64_t zoneValue() const { return integerValue(k(Key::zoneValue)); }
    void setZoneValue(std::int64_t value) { setInteger(k(Key::zoneValue), value); }
    /// Seconds from the start of the class.
    [[nodiscard]] float startSeconds() const { return floatValue(k(Key::startSeconds)); }
    void setStartSeconds(float value) { setReal(k(Key::startSeconds), value); }
    [[nodiscard]] float endSeconds() const { return floatValue(k(Key::endSeconds)); }
    void setEndSeconds(float value) { setReal(k(Key::endSeconds), value); }
    [[nodiscard]] std::int64_t typeOfBlock() const { return integerValue(k(Key::typeOfBlock)); }
    void setTypeOfBlock(std::int64_t value) { setInteger(k(Key::typeOfBlock), value); }
    [[nodiscard]] float pulseMin() const { return floatValue(k(Key::pulseMin)); }
    void setPulseMin(float value) { setReal(k(Key::pulseMin), value); }
    [[nodiscard]] float pulseMax() const { return floatValue(k(Key::pulseMax)); }
    void setPulseMax(float value) { setReal(k(Key::pulseMax), value); }
    [[nodiscard]] float powerMin() const { return floatValue(k(Key::powerMin)); }
    void setPowerMin(float value) { setReal(k(Key::powerMin), value); }
    [[nodiscard]] float powerMax() const { return floatValue(k(Key::powerMax)); }
    void setPowerMax(float value) { setReal(k(Key::powerMax), value); }
    [[nodiscard]] float cadenceMin() const { return floatValue(k(Key::cadenceMin)); }
    void setCadenceMin(float value) { setReal(k(Key::cadenceMin), value); }
    [[nodiscard]] float cadenceMax() const { return floatValue(k(Key::cadenceMax)); }
    void setCadenceMax(float value) { setReal(k(Key::cadenceMax), value); }

    /// The owning class, or null.
    [[nodiscard]] std::shared_ptr<MediaItem> mediaItem() const;
    /// Moves the block to the end of `value`'s blocks (null unlinks it).
    void setMediaItem(const std::shared_ptr<MediaItem>& value);

private:
    friend class MediaItem;
    static constexpr int k(Key key) noexcept { return static_cast<int>(key); }
    /// Links the block to `item` at `position` of its blocks.
    void placeIn(const std::shared_ptr<MediaItem>& item, std::int64_t position);
};

} // namespace VexloContainer
