/*
 * Writes received class records into stored classes, always checking before writing: both update
 * functions call validate() ahead of their first setter. The page mapping gives mapRecords the
 * same check, then finds or creates each class and fills it through the short update. The full
 * update also replaces the blocks, which need a context and a running start time. An indexOrder at
 * or over the limit and a missing class type are skipped, not stored.
 */
#include "Domain/MediaItemMapping.h"

#include <algorithm>
#include <string>

#include "Domain/InfoBlockMapping.h"
#include "Domain/MapRecords.h"
#include "Domain/RecordConversion.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/Just.h"
#include "VexloContainer/ClassType.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloDomain::MediaItemMapping {

namespace {

// Only a value that would be written is checked for width. 40000 passes here and is then skipped
// by writeIndexOrder, while -40000 is refused. Both functions must keep the same condition, or an
// unchecked value could reach the store.
std::expected<void, MappingError> checkIndexOrder(std::int64_t indexOrder)
{
    if (indexOrder < indexOrderLimit) {
        if (auto fits = RecordConversion::narrowed<std::int16_t>(indexOrder, "indexOrder"); !fits) {
            return std::unexpected(std::move(fits.error()));
        }
    }
    return {};
}

// The limit itself is excluded: 32766 is the largest order written, and from 32767 up the class
// keeps the one it had.
void writeIndexOrder(VexloContainer::MediaItem& item, std::int64_t indexOrder)
{
    if (indexOrder < indexOrderLimit) {
        item.setIndexOrder(indexOrder);
    }
}

// A record without a type leaves the stored type alone.
void writeClassType(VexloContainer::MediaItem& item, const std::optional<std::string>& classType)
{
    if (classType) {
        item.setClassType(static_cast<std::int64_t>(VexloContainer::getClassTypeWithText(*classType)));
    }
}

} // namespace

std::expected<void, MappingError> validate(const VexloDezedozApi::ShortMediaItemDTO& record)
{
    return checkIndexOrder(record.indexOrder);
}

// Stops at the first failure, in the order indexOrder, rateCount, blocks.
std::expected<void, MappingError> validate(const VexloDezedozApi::MediaItemDTO& record)
{
    if (auto order = checkIndexOrder(record.indexOrder); !order) {
        return order;
    }
    // A missing count is checked as 0, the same default that updateFromMediaItemDTO writes.
    if (auto count = RecordConversion::narrowed<std::int16_t>(record.rateCount.value_or(0), "rateCount"); !count) {
        return std::unexpected(std::move(count.error()));
    }
    for (std::size_t index = 0; index < record.blocks.size(); ++index) {
        if (auto block = InfoBlockMapping::validate(record.blocks[index], "blocks[" + std::to_string(index) + "]");
            !block) {
            return block;
        }
    }
    return {};
}

// Touches only what a short record carries. Description, rating, date, video address and blocks
// from an earlier full update stay as they were.
std::expected<void, MappingError> updateFromShortMediaItemDTO(VexloContainer::MediaItem& item,
                                                              const VexloDezedozApi::ShortMediaItemDTO& record)
{
    if (auto valid = validate(record); !valid) {
        return valid;
    }
    item.setUuid(RecordConversion::toStore(record.uuid));
    item.setTitle(record.title);
    writeIndexOrder(item, record.indexOrder);
    item.setUrlThumbnailBig(record.bigThumbnailUrl.absoluteString());
    writeClassType(item, record.classType);
    item.setDuration(record.duration);
    item.setJsonUrl(record.jsonUrl.absoluteString());
    item.setLanguage(record.language);
    item.setLevel(record.level);
    item.setPolyLineGrpah(record.polyline);
    item.setUrlThumbnailSmall(record.smallThumbnailUrl.absoluteString());
    item.setInstructor(RecordConversion::toStore(record.instructor.uuid));
    return {};
}

std::expected<void, MappingError> updateFromMediaItemDTO(const std::shared_ptr<VexloContainer::MediaItem>& item,
                                                         const VexloDezedozApi::MediaItemDTO& record,
                                                         const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    if (auto valid = validate(record); !valid) {
        return valid;
    }
    item->setUuid(RecordConversion::toStore(record.uuid));
    item->setTitle(record.title);
    writeIndexOrder(*item, record.indexOrder);
    // Unlike a missing class type, a missing big thumbnail clears the stored one.
    item->setUrlThumbnailBig(record.bigThumbnailUrl ? std::optional(record.bigThumbnailUrl->absoluteString())
                                                    : std::nullopt);
    writeClassType(*item, record.classType);
    // A missing date is stored as 0, as are a missing rate and rate count below, so a reader of
    // the store cannot tell them from a received zero.
    item->setDate(record.creationDate.value_or(0));
    item->setDuration(record.duration);
    item->setJsonUrl(record.jsonUrl.absoluteString());
    item->setLanguage(record.language);
    item->setLevel(record.level);
    item->setPolyLineGrpah(record.polyLine);
    item->setUrlThumbnailSmall(record.smallThumbnailUrl.absoluteString());
    item->setInstructor(RecordConversion::toStore(record.instructor.uuid));
    item->setDescriptionClass(record.description);
    item->setRate(record.rate.value_or(0.0F));
    item->setRateCount(record.rateCount.value_or(0));
    item->setTss(record.tss);
    item->setIntensityFactor(record.intensityFactor);
    item->setVideoUrl(record.videoUrl.absoluteString());

    // The class's own context takes precedence, and the parameter is used only for a class that
    // has none. Old blocks are deleted from, and new ones created in, that one context.
    auto owner = item->managedObjectContext();
    const auto& blockContext = owner ? owner : context;
    // The old blocks go first. The new ones are built with the item at hand, so a later sweep over
    // blocks() could take them as well.
    for (const auto& old : item->blocks()) {
        blockContext->deleteObject(old);
    }
    std::vector<std::shared_ptr<VexloContainer::InfoBlock>> blocks;
    blocks.reserve(record.blocks.size());
    // One counter serves the whole loop, so received order decides the start times: a block of 60
    // seconds followed by one of 30 start at 0 and 60.
    std::int64_t startMilliseconds = 0;
    for (const auto& received : record.blocks) {
        // Validated above, so every conversion succeeds.
        blocks.push_back(*InfoBlockMapping::toInfoBlock(received, blockContext, startMilliseconds, item));
    }
    // Negative lengths can put a block's end before an earlier one's: order by end second,
    // keeping equal ends in received order.
    if (!std::ranges::is_sorted(blocks,
                                [](const auto& a, const auto& b) { return InfoBlockMapping::precedes(*a, *b); })) {
        // Lengths of 60 and then -20 seconds end at 60 and 40, so the second block moves to the
        // front.
        std::ranges::stable_sort(blocks,
                                 [](const auto& a, const auto& b) { return InfoBlockMapping::precedes(*a, *b); });
        // Positions run upwards from 0, so each block goes in behind those already placed.
        for (std::size_t position = 0; position < blocks.size(); ++position) {
            item->insertIntoBlocks(blocks[position], position);
        }
    }
    return {};
}

Reactive::AnyPublisher<MappedRecords<VexloContainer::MediaItem>, Reactive::Never>
toMediaItems(const std::vector<VexloDezedozApi::ShortMediaItemDTO>& records,
             const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    // The mapping is finished before the publisher exists, which is why the callbacks may hold
    // `context` by reference. Subscribing again replays the result without mapping again.
    auto mapped = detail::mapRecords<VexloContainer::MediaItem>(
        records, *context, [](const auto& record) { return validate(record); },
        [&context](const VexloDezedozApi::ShortMediaItemDTO& record) {
            // The update's result is dropped because the first callback has already applied the
            // same validate() to this record.
            auto item = VexloContainer::MediaItem::takeToUpdate(RecordConversion::toStore(record.uuid), context);
            (void)updateFromShortMediaItemDTO(*item, record);
            LogCentral::Logger::debug([&] { return item->uuid().uuidString(); }, __FILE__, "mapping",
                                      LogCentral::GenericLogIdentifier);
            return item;
        });
    return Reactive::Just(std::move(mapped));
}

} // namespace VexloDomain::MediaItemMapping
