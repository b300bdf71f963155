/*
 * Checks the mapping between received class records and stored objects in both directions. Short
 * records come in as a page and give one result with the mapped and the refused ones; a full
 * record updates a single class and rebuilds its blocks; export turns a stored class and its
 * instructor back into a record. For a full record the object is taken by uuid first and then
 * mapped onto, so it exists in the context even if the record is refused. A refusal names the
 * field that did not fit.
 */
#include <gtest/gtest.h>

#include "Domain/InfoBlockMapping.h"
#include "Domain/MediaItemExport.h"
#include "Domain/MediaItemMapping.h"
#include "Domain/RecordConversion.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "support/Collect.h"
#include "support/Records.h"
#include "support/StoreFixture.h"

namespace VexloDomain {
namespace {

using namespace VexloDomain::testing;
using VexloContainer::InfoBlock;
using VexloContainer::MediaItem;

class RecordMappingTest : public ::testing::Test {
protected:
    VexloContainer::testing::StoreFixture store;
    std::shared_ptr<VexloContainer::ObjectContext>& context = store.main;

    // The mapping has to deliver its one value and finish while the recorder is being set up, as
    // nothing here waits for it. The checks are EXPECT because ASSERT can't be used in a function
    // that returns a value.
    MappedRecords<MediaItem> mapPage(const std::vector<VexloDezedozApi::ShortMediaItemDTO>& page)
    {
        Recorder recorder(MediaItemMapping::toMediaItems(page, context));
        EXPECT_TRUE(recorder.delivered->finished);
        EXPECT_EQ(recorder.delivered->values.size(), 1U);
        return recorder.delivered->values.at(0);
    }

    std::shared_ptr<MediaItem> mapFull(const VexloDezedozApi::MediaItemDTO& record)
    {
        auto item = MediaItem::takeToUpdate(RecordConversion::toStore(record.uuid), context);
        EXPECT_TRUE(MediaItemMapping::updateFromMediaItemDTO(item, record, context).has_value());
        return item;
    }

    // Unsaved objects count too, so a class shows up here before the context is saved.
    std::size_t storedCount() { return context->count(VexloContainer::FetchRequest<MediaItem>{}).value(); }
};

TEST(InfoBlockMappingTest, ZonesAreCountedFromOneOnTheWireAndFromZeroInTheStore)
{
    struct Case {
        std::int8_t received;
        std::int8_t index;
    };
    // The index is the received zone minus one, held within 0 to 4: 3 gives 2, 9 gives 4, 0 gives
    // 0. The extremes test the subtraction, since -128 minus one no longer fits in an int8_t.
    for (const auto& [received, index] :
         std::vector<Case>{{0, 0}, {1, 0}, {3, 2}, {5, 4}, {9, 4}, {-128, 0}, {127, 4}}) {
        EXPECT_EQ(InfoBlockMapping::zoneIndex(block(received, 1000)), index) << int(received);
    }
}

TEST_F(RecordMappingTest, BlocksAreLaidEndToEndInMillisecondsAndGoBackUnchanged)
{
    // 90.5 s, a 400 ms block and a 0.3 s one: nothing shorter than a second is lost or merged,
    // and the running position does not drift.
    auto item = mapFull(fullClass(1, {block(3, 90'500), block(1, 400), block(9, 300), block(2, 60'000, 40, 50)}));
    const auto blocks = item->blocks();
    ASSERT_EQ(blocks.size(), 4U);
    EXPECT_FLOAT_EQ(blocks[0]->startSeconds(), 0.0F);
    EXPECT_FLOAT_EQ(blocks[0]->endSeconds(), 90.5F);
    EXPECT_FLOAT_EQ(blocks[1]->startSeconds(), 90.5F);
    EXPECT_FLOAT_EQ(blocks[1]->endSeconds(), 90.9F);
    EXPECT_FLOAT_EQ(blocks[2]->endSeconds(), 91.2F);
    EXPECT_FLOAT_EQ(blocks[3]->endSeconds(), 151.2F);
    EXPECT_EQ(blocks[0]->zoneValue(), 2);
    EXPECT_EQ(blocks[2]->zoneValue(), 4);
    EXPECT_FLOAT_EQ(blocks[3]->powerMin(), 40.0F);
    EXPECT_FLOAT_EQ(blocks[3]->powerMax(), 50.0F);

    const std::vector<std::int32_t> lengths{90'500, 400, 300, 60'000};
    // The third block came in as zone 9, was stored as 4 and so goes back as 5.
    const std::vector<std::int8_t> zones{3, 1, 5, 2};
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        auto dto = InfoBlockMapping::toInfoBlockDTO(*blocks[index]);
        ASSERT_TRUE(dto.has_value());
        // The length is worked out from float seconds and has to be rounded: 91.2 minus 90.9 comes
        // to about 0.299995 s, which truncation would turn into 299 ms.
        EXPECT_EQ(dto->duration, lengths[index]);
        EXPECT_EQ(dto->zoneValue, zones[index]);
    }
}

TEST_F(RecordMappingTest, ALongClassOfShortBlocksEndsWhereItsLengthSays)
{
    std::vector<VexloDezedozApi::InfoBlockDTO> many(600, block(2, 1'100));
    auto item = mapFull(fullClass(1, many));
    // 600 blocks of 1'100 ms make 660 s. Adding 1.1 as a float 600 times would pile up rounding
    // errors, and this comparison tolerates just four float steps.
    EXPECT_FLOAT_EQ(item->blocks().back()->endSeconds(), 660.0F);
}

TEST_F(RecordMappingTest, ANegativeLengthMovesTheNextBlockBackAndBlocksAreOrderedByEnd)
{
    auto item = mapFull(fullClass(1, {block(1, 10'000), block(2, -4'000), block(3, 10'000)}));
    const auto blocks = item->blocks();
    ASSERT_EQ(blocks.size(), 3U);
    // Ends 10, 6 and 16: the second block comes first.
    EXPECT_FLOAT_EQ(blocks[0]->endSeconds(), 6.0F);
    EXPECT_FLOAT_EQ(blocks[1]->endSeconds(), 10.0F);
    // A block starts where the one before it in the record ended, not at the furthest end so far:
    // 10 - 4 = 6, then 6 + 10 = 16.
    EXPECT_FLOAT_EQ(blocks[2]->startSeconds(), 6.0F);
}

TEST_F(RecordMappingTest, StoredBlocksGoBackTruncatedOrRefusedWhenTheyDoNotFit)
{
    auto stored = InfoBlock::create(context);
    stored->setStartSeconds(0);
    stored->setEndSeconds(90);
    stored->setPowerMin(72.9F);
    stored->setPowerMax(-3.7F);
    auto dto = InfoBlockMapping::toInfoBlockDTO(*stored);
    ASSERT_TRUE(dto.has_value());
    EXPECT_EQ(dto->duration, 90'000);
    // Powers are cut towards zero: -3.7 becomes -3, where rounding down would give -4.
    EXPECT_EQ(dto->power.min, 72);
    EXPECT_EQ(dto->power.max, -3);

    // One is added to the zone on the way out, and 128 does not fit in an int8_t.
    stored->setZoneValue(127);
    auto zone = InfoBlockMapping::toInfoBlockDTO(*stored);
    ASSERT_FALSE(zone.has_value());
    EXPECT_EQ(zone.error().field, "zoneValue");
    stored->setZoneValue(0);
    // 3.0e6 s is 3'000'000'000 ms, above the int32_t limit of 2'147'483'647. The zone was put back
    // first so that the length is what gets refused.
    stored->setEndSeconds(3.0e6F);
    EXPECT_EQ(InfoBlockMapping::toInfoBlockDTO(*stored).error().field, "duration");
    stored->setEndSeconds(1);
    stored->setCadenceMax(std::numeric_limits<float>::infinity());
    EXPECT_EQ(InfoBlockMapping::toInfoBlockDTO(*stored).error().field, "cadence.max");
}

TEST_F(RecordMappingTest, APageMapsEveryRecordOnceByIdentifier)
{
    // An empty page still delivers one value, as `mapPage` expects, and leaves the context
    // untouched.
    EXPECT_EQ(mapPage({}).records.size(), 0U);
    EXPECT_FALSE(context->hasChanges());

    auto second = shortClass(1);
    second.title = "Renamed";
    const auto mapped = mapPage({shortClass(1), shortClass(2), second});
    ASSERT_EQ(mapped.records.size(), 3U);
    // Records 0 and 2 carry the same uuid, so they share one object, and the later title wins.
    EXPECT_EQ(mapped.records[0], mapped.records[2]);
    EXPECT_EQ(mapped.records[0]->title(), "Renamed");
    EXPECT_EQ(storedCount(), 2U);
    ASSERT_TRUE(context->save().has_value());

    // The same class again updates the stored one.
    mapPage({shortClass(2)});
    EXPECT_EQ(storedCount(), 2U);
}

TEST_F(RecordMappingTest, ShortRecordsFillTheClassColumns)
{
    const auto item = mapPage({shortClass(1, 7, "tutorial")}).records.at(0);
    EXPECT_EQ(item->uuid(), RecordConversion::toStore(uuid(1)));
    EXPECT_EQ(item->title(), "Class 1");
    EXPECT_EQ(item->indexOrder(), 7);
    EXPECT_EQ(item->classType(), 1);
    EXPECT_EQ(item->duration(), 1'800'000);
    EXPECT_EQ(item->level(), 2);
    EXPECT_EQ(item->language(), "EN");
    EXPECT_EQ(item->polyLineGrpah(), "abc");
    EXPECT_EQ(item->urlThumbnailBig(), "https://media.example/big.png");
    EXPECT_EQ(item->urlThumbnailSmall(), "https://media.example/small.png");
    EXPECT_EQ(item->jsonUrl(), "https://media.example/class.json");
    EXPECT_EQ(item->instructor(), RecordConversion::toStore(uuid(200)));
}

TEST_F(RecordMappingTest, IndexOrderAndClassTypeFollowTheirRules)
{
    // An index of 32767 or 1'000'000 leaves the stored one alone, while 32766 and -5 are taken. A
    // missing type also keeps the stored one; names match without regard to case, and an unknown
    // name such as SPINNING becomes 0.
    struct Case {
        std::int64_t indexOrder;
        std::optional<std::string> classType;
        std::int64_t storedIndex;
        std::int64_t storedType;
    };
    // The class starts with index 9 and type FTP (2).
    for (const auto& [indexOrder, classType, storedIndex, storedType] : std::vector<Case>{{32766, "NORMAL", 32766, 0},
                                                                                          {32767, std::nullopt, 9, 2},
                                                                                          {1'000'000, "TuToRiAl", 9, 1},
                                                                                          {-5, "SPINNING", -5, 0}}) {
        auto item = MediaItem::takeToUpdate(RecordConversion::toStore(uuid(1)), context);
        // Every round takes the class with the same uuid, so both fields are reset to show which
        // of them the record leaves alone.
        item->setIndexOrder(9);
        item->setClassType(2);
        ASSERT_TRUE(
            MediaItemMapping::updateFromShortMediaItemDTO(*item, shortClass(1, indexOrder, classType)).has_value());
        EXPECT_EQ(item->indexOrder(), storedIndex) << indexOrder;
        EXPECT_EQ(item->classType(), storedType) << indexOrder;
    }
}

TEST_F(RecordMappingTest, ARecordThatDoesNotFitIsRefusedWholeAndTheRestOfThePageKept)
{
    auto full = fullClass(3, {block(1, 1000)});
    full.rateCount = 40'000;
    const auto before = storedCount();
    auto item = MediaItem::takeToUpdate(RecordConversion::toStore(uuid(3)), context);
    item->setTitle("Kept");
    auto refused = MediaItemMapping::updateFromMediaItemDTO(item, full, context);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().reason, MappingError::Reason::outOfRange);
    EXPECT_EQ(refused.error().field, "rateCount");
    // The title would be overwritten if fields were written before the bad one was found, so the
    // checks have to come before the first change.
    EXPECT_EQ(item->title(), "Kept");
    EXPECT_TRUE(item->blocks().empty());

    // Too low an index refuses the record, unlike a too high one, which is skipped. The refusal
    // carries the record's position in the page, here 1.
    const auto mapped = mapPage({shortClass(4), shortClass(5, -40'000), shortClass(6)});
    EXPECT_EQ(mapped.records.size(), 2U);
    ASSERT_EQ(mapped.rejected.size(), 1U);
    EXPECT_EQ(mapped.rejected[0].index, 1U);
    EXPECT_EQ(mapped.rejected[0].error.field, "indexOrder");
    // No empty class is left for the refused record.
    EXPECT_EQ(storedCount(), before + 3U);

    // The shift starts from a 64-bit one because shifting an int by 40 is undefined. Blocks are
    // counted from zero in the field name, so the second one is `blocks[1]`.
    auto badBlock = fullClass(7, {block(1, 1000), block(2, 1000, 0, std::int64_t{1} << 40)});
    auto other = MediaItem::takeToUpdate(RecordConversion::toStore(uuid(7)), context);
    EXPECT_EQ(MediaItemMapping::updateFromMediaItemDTO(other, badBlock, context).error().field, "blocks[1].power");
}

TEST_F(RecordMappingTest, AFullRecordReplacesTheBlocksAndClearsWhatItLacks)
{
    auto item = mapFull(fullClass(1, {block(1, 1000), block(2, 2000)}));
    const auto first = item->blocks();
    ASSERT_TRUE(context->save().has_value());

    auto again = fullClass(1, {block(1, 1000), block(2, 2000)});
    again.description = std::nullopt;
    again.bigThumbnailUrl = std::nullopt;
    again.rate = std::nullopt;
    again.rateCount = std::nullopt;
    again.creationDate = std::nullopt;
    ASSERT_TRUE(MediaItemMapping::updateFromMediaItemDTO(item, again, context).has_value());
    ASSERT_TRUE(context->save().has_value());
    const auto second = item->blocks();
    ASSERT_EQ(second.size(), 2U);
    // Blocks with the same contents still become new objects: they are replaced, not matched up.
    EXPECT_NE(first[0], second[0]);
    // Counted over the whole store, so the replaced blocks were deleted and not just detached from
    // the class.
    EXPECT_EQ(context->count(VexloContainer::FetchRequest<InfoBlock>{}).value(), 2U);
    EXPECT_FALSE(item->descriptionClass().has_value());
    EXPECT_FALSE(item->urlThumbnailBig().has_value());
    EXPECT_EQ(item->rate(), 0.0F);
    EXPECT_EQ(item->rateCount(), 0);
    EXPECT_EQ(item->date(), 0);

    ASSERT_TRUE(MediaItemMapping::updateFromMediaItemDTO(item, fullClass(1, {}), context).has_value());
    EXPECT_TRUE(item->blocks().empty());
}

TEST_F(RecordMappingTest, ExportIsTheReverseOfTheFullMapping)
{
    auto record = fullClass(1, {block(3, 90'000), block(4, 30'500)});
    auto item = mapFull(record);
    auto instructor = VexloContainer::Instructor::create(context);
    instructor->setUuid(RecordConversion::toStore(uuid(200)));
    instructor->setName("Ana");
    // Stored out of order: the export orders by start second.
    item->insertIntoBlocks(item->blocks().back(), 0);

    auto exported = makeMediaItemDTO(*item, *instructor);
    // There are two layers: an error means a value was refused, while an empty inner value means
    // there is no record to export, as with the missing video URL in the next test.
    ASSERT_TRUE(exported.has_value());
    ASSERT_TRUE(exported->has_value());
    auto& dto = **exported;
    // What the mapping does not store comes back as the store's defaults.
    record.trainingType = 0;
    record.lastDateDone = 0;
    EXPECT_EQ(dto, record);
}

TEST_F(RecordMappingTest, ExportTextsAndRefusals)
{
    auto item = mapFull(fullClass(1, {}));
    auto instructor = VexloContainer::Instructor::create(context);
    // Stored types outside 0 to 2 go out as NORMAL, so 3 and -1 would not survive a round trip.
    for (const auto& [stored, text] : std::vector<std::pair<std::int64_t, std::string>>{
             {0, "NORMAL"}, {1, "TUTORIAL"}, {2, "FTP"}, {3, "NORMAL"}, {-1, "NORMAL"}}) {
        item->setClassType(stored);
        EXPECT_EQ(makeMediaItemDTO(*item, *instructor).value()->classType, text) << stored;
    }
    item->setDescriptionClass(std::nullopt);
    item->setUrlThumbnailBig(std::nullopt);
    const auto bare = makeMediaItemDTO(*item, *instructor).value().value();
    EXPECT_FALSE(bare.description.has_value());
    EXPECT_FALSE(bare.bigThumbnailUrl.has_value());
    EXPECT_TRUE(bare.blocks.empty());

    item->setLevel(300);
    EXPECT_EQ(makeMediaItemDTO(*item, *instructor).error().field, "level");
    // The level is made valid again so that the URL is what gets refused next.
    item->setLevel(1);
    item->setJsonUrl("not a url");
    EXPECT_EQ(makeMediaItemDTO(*item, *instructor).error().field, "jsonUrl");
    // The bad `jsonUrl` is still set, yet the result is empty and not an error: the missing video
    // URL takes precedence.
    item->setVideoUrl(std::nullopt);
    EXPECT_FALSE(makeMediaItemDTO(*item, *instructor).value().has_value());
}

} // namespace
} // namespace VexloDomain
