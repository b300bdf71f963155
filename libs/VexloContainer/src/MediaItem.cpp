/*
 * Looks up and creates media items, translates their level and training type, and manages their
 * ordered blocks. Both blocks and activities are fetched through the links those records hold, so
 * the item keeps no list of its own. Block order lives in the position stored on each block:
 * appending goes through InfoBlock::setMediaItem, while inserting at an index renumbers the whole
 * list through InfoBlock::placeIn.
 */
#include "VexloContainer/MediaItem.h"

#include <algorithm>

#include "FetchOrCreate.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/InfoBlock.h"

namespace VexloContainer {

std::optional<MediaItem::Level> MediaItem::levelFromRawValue(std::int64_t rawValue) noexcept
{
    // Checked before the cast, since casting a number such as 4 would give a Level that no
    // enumerator names.
    if (rawValue < 0 || rawValue > 3) {
        return std::nullopt;
    }
    return static_cast<Level>(rawValue);
}

std::string MediaItem::description(Level level)
{
    // The returned texts look like display words but are fixed keys, so changing one breaks
    // whatever matches on it.
    switch (level) {
    case Level::easy:
        return "LEVEL.EASY";
    case Level::medium:
        return "LEVEL.MEDIUM";
    case Level::hard:
        return "LEVEL.HARD";
    case Level::veryHard:
        return "LEVEL.VERYHARD";
    }
    // A Level outside the enumerators falls back to the text for easy.
    return "LEVEL.EASY";
}

std::string MediaItem::levelImage(Level level)
{
    switch (level) {
    case Level::easy:
        return "easy";
    case Level::medium:
        return "medium";
    case Level::hard:
        return "hard";
    case Level::veryHard:
        return "veryHard";
    }
    return "easy";
}

std::optional<MediaItem::TrainingType> MediaItem::trainingTypeFromRawValue(std::int64_t rawValue) noexcept
{
    // Accepts 0 to 5, one number for each of the six types handled in description below.
    if (rawValue < 0 || rawValue > 5) {
        return std::nullopt;
    }
    return static_cast<TrainingType>(rawValue);
}

std::string MediaItem::description(TrainingType type)
{
    switch (type) {
    case TrainingType::RecoveryEndurance:
        return "TrainingType.RecoveryEndurance";
    case TrainingType::Endurace:
        return "TrainingType.Endurace";
    case TrainingType::Tempo:
        return "TrainingType.Tempo";
    case TrainingType::Threshold:
        return "TrainingType.Threshold";
    case TrainingType::VO2_Max:
        return "TrainingType.VO2_Max";
    case TrainingType::Anaerobic:
        return "TrainingType.Anaerobic";
    }
    return "TrainingType.RecoveryEndurance";
}

std::shared_ptr<MediaItem> MediaItem::create(const std::shared_ptr<ObjectContext>& context)
{
    auto object = std::make_shared<MediaItem>(token());
    insertInto(object, context);
    return object;
}

FetchRequest<MediaItem> MediaItem::fetchRequest(const Uuid& uuid)
{
    FetchRequest<MediaItem> request;
    request.predicate = Predicate<MediaItem>::equal(Key::uuid, uuid);
    // The uuid should already pick one record; the sort by title settles which comes first if
    // several share it.
    request.sortDescriptors = {{Key::title, true}};
    request.fetchLimit = 1;
    return request;
}

FetchRequest<MediaItem> MediaItem::allItemsIndexOrder()
{
    return allItems(Key::indexOrder, true);
}

FetchRequest<MediaItem> MediaItem::allItems(Key keyPath, bool ascending)
{
    FetchRequest<MediaItem> request;
    request.sortDescriptors = {{keyPath, ascending}};
    return request;
}

// The uuid is not set on a record created here, so the caller must store it for later lookups to
// match.
std::shared_ptr<MediaItem> MediaItem::takeToUpdate(const Uuid& uuid, const std::shared_ptr<ObjectContext>& context)
{
    return detail::firstOrInsert(fetchRequest(uuid), context);
}

std::vector<std::shared_ptr<InfoBlock>> MediaItem::blocks() const
{
    std::vector<std::shared_ptr<InfoBlock>> result;
    // Sorted by stored position, which gives the order but need not run without gaps.
    for (auto& object : inverseObjects(EntityKind::InfoBlock, static_cast<int>(InfoBlock::Key::mediaItem),
                                       static_cast<int>(InfoBlock::Key::mediaItemPosition))) {
        result.push_back(std::static_pointer_cast<InfoBlock>(std::move(object)));
    }
    return result;
}

void MediaItem::addToBlocks(const std::shared_ptr<InfoBlock>& block)
{
    if (block) {
        block->setMediaItem(std::static_pointer_cast<MediaItem>(shared_from_this()));
    }
}

void MediaItem::insertIntoBlocks(const std::shared_ptr<InfoBlock>& block, std::size_t index)
{
    if (!block) {
        return;
    }
    auto list = blocks();
    // Removing the block first turns a repeated insert into a move and keeps it from appearing
    // twice. The index therefore counts the list without the block: moving C to 0 in A, B, C gives
    // A, B and then C, A, B.
    std::erase(list, block);
    // An index past the end appends, and this also keeps the iterator below within the list.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), block);
    const auto self = std::static_pointer_cast<MediaItem>(shared_from_this());
    for (std::size_t position = 0; position < list.size(); ++position) {
        // Every block gets its list index, which closes earlier gaps and makes room for the new
        // one. Each is marked as changed, even when its position stays the same.
        list[position]->placeIn(self, static_cast<std::int64_t>(position));
    }
}

void MediaItem::removeFromBlocks(const std::shared_ptr<InfoBlock>& block)
{
    // A block that belongs to another item is left untouched. The remaining blocks keep their
    // positions, so a gap can appear, but their order does not change.
    if (block && block->mediaItem().get() == this) {
        block->setMediaItem(nullptr);
    }
}

std::vector<std::shared_ptr<Activity>> MediaItem::activities() const
{
    std::vector<std::shared_ptr<Activity>> result;
    for (auto& object : inverseObjects(EntityKind::Activity, static_cast<int>(Activity::Key::mediaItem),
                                       static_cast<int>(Activity::Key::startTime1970))) {
        // Front insertion turns the ascending fetch into latest first, the same order
        // HardwareInfo::activities gives.
        result.insert(result.begin(), std::static_pointer_cast<Activity>(std::move(object)));
    }
    return result;
}

} // namespace VexloContainer
