/*
 * Finds, creates and places the time blocks of a media item. Lookups match a start or end second
 * together with the uuid of the linked item, and a miss inserts a blank block. The link and the
 * position within the item are two separate values, and placeIn writes them together so that
 * MediaItem::blocks can sort by position.
 */
#include "VexloContainer/InfoBlock.h"

#include "FetchOrCreate.h"
#include "VexloContainer/MediaItem.h"

namespace VexloContainer {

namespace {
using P = Predicate<InfoBlock>;
using Key = InfoBlock::Key;

FetchRequest<InfoBlock> byClassAnd(Key key, float seconds, const Uuid& uuid)
{
    FetchRequest<InfoBlock> request;
    // Seconds are compared for equality, so a lookup needs the same float that was stored, not one
    // that is merely close.
    request.predicate =
        P::related<MediaItem>(Key::mediaItem, MediaItem::Key::uuid, Comparison::equal, uuid) && P::equal(key, seconds);
    request.sortDescriptors = {{key, true}};
    request.fetchLimit = 1;
    return request;
}
} // namespace

std::shared_ptr<InfoBlock> InfoBlock::create(const std::shared_ptr<ObjectContext>& context)
{
    auto object = std::make_shared<InfoBlock>(token());
    insertInto(object, context);
    return object;
}

FetchRequest<InfoBlock> InfoBlock::fetchRequest(float startSeconds, const Uuid& uuid)
{
    return byClassAnd(Key::startSeconds, startSeconds, uuid);
}

FetchRequest<InfoBlock> InfoBlock::fetchRequestEnd(float endSeconds, const Uuid& uuid)
{
    return byClassAnd(Key::endSeconds, endSeconds, uuid);
}

// A newly inserted block has neither the seconds nor the item set; the caller must fill in both
// before the same lookup can find it.
std::shared_ptr<InfoBlock> InfoBlock::takeToUpdateOrInsert(float startSeconds, const Uuid& mediaUUID,
                                                           const std::shared_ptr<ObjectContext>& context)
{
    return detail::firstOrInsert(fetchRequest(startSeconds, mediaUUID), context);
}

std::shared_ptr<InfoBlock> InfoBlock::takeToUpdateOrInsertEnd(float endSeconds, const Uuid& mediaUUID,
                                                              const std::shared_ptr<ObjectContext>& context)
{
    return detail::firstOrInsert(fetchRequestEnd(endSeconds, mediaUUID), context);
}

std::shared_ptr<MediaItem> InfoBlock::mediaItem() const
{
    return std::static_pointer_cast<MediaItem>(linkedObject(k(Key::mediaItem)));
}

void InfoBlock::setMediaItem(const std::shared_ptr<MediaItem>& value)
{
    if (value && mediaItem() == value) {
        return; // already one of its blocks: keep its place
    }
    // The new block goes after the highest position, not at the block count, because removals
    // leave gaps: positions 0, 1 and 4 give 5, where the count would give 3. An item without
    // blocks, or a null item, gives 0.
    std::int64_t position = 0;
    if (value) {
        for (const auto& block : value->blocks()) {
            position = std::max(position, block->integerValue(k(Key::mediaItemPosition)) + 1);
        }
    }
    placeIn(value, position);
}

// Writes the position as given, without looking at the other blocks; MediaItem::insertIntoBlocks
// uses it to renumber a whole list.
void InfoBlock::placeIn(const std::shared_ptr<MediaItem>& item, std::int64_t position)
{
    setLinkedObject(k(Key::mediaItem), item);
    setInteger(k(Key::mediaItemPosition), position);
}

} // namespace VexloContainer
