#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVariantMap>

#include "ClassHeaderFacts.h"
#include "ClassHeaderModel.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "support/StoreFixture.h"

namespace {

using VexloComponents::ClassHeaderFacts;
using VexloContainer::InfoBlock;
using VexloContainer::Instructor;
using VexloContainer::MediaItem;

struct Block {
    std::int64_t zone;
    float start;
    float end;
    float cadenceMin;
    float cadenceMax;
};

QVariantMap zone(qint64 number, qint64 time, qint64 low, qint64 high)
{
    return {{QStringLiteral("zone"), number},
            {QStringLiteral("time"), time},
            {QStringLiteral("minValue"), low},
            {QStringLiteral("maxValue"), high}};
}

std::shared_ptr<MediaItem> storedClass(VexloContainer::testing::StoreFixture& store, const std::vector<Block>& blocks)
{
    auto item = MediaItem::create(store.main);
    item->setUuid(VexloContainer::testing::uuidFrom(1));
    for (const auto& spec : blocks) {
        auto block = InfoBlock::create(store.main);
        block->setZoneValue(spec.zone);
        block->setStartSeconds(spec.start);
        block->setEndSeconds(spec.end);
        block->setCadenceMin(spec.cadenceMin);
        block->setCadenceMax(spec.cadenceMax);
        item->addToBlocks(block);
    }
    return item;
}

TEST(ClassHeaderFacts, TheHeaderReadsTheStoredClassDisplayReady)
{
    struct Case {
        const char* name;
        std::int64_t durationMs;
        std::int64_t level;
        std::string language;
        QString durationText;
        QString levelKey;
        QString languageName;
    };
    const std::vector<Case> cases{
        {"45 minutes, easy, Spanish", 2'700'000, 0, "es", "45'00''", "LEVEL.EASY", "Spanish"},
        {"the hours count in the minutes", 5'430'500, 3, "en", "90'30''", "LEVEL.VERYHARD", "English"},
        {"a level outside 0 to 3 reads easy", 61'000, 7, " de ", "01'01''", "LEVEL.EASY", "German"},
        {"no language code", 0, 2, "", "00'00''", "LEVEL.HARD", "Unknown"},
    };
    for (const auto& testCase : cases) {
        VexloContainer::testing::StoreFixture store;
        auto item = storedClass(store, {});
        item->setDuration(testCase.durationMs);
        item->setLevel(testCase.level);
        item->setLanguage(testCase.language);
        const auto facts = ClassHeaderFacts::of(*item);
        EXPECT_EQ(facts.durationText, testCase.durationText) << testCase.name;
        EXPECT_EQ(facts.levelKey, testCase.levelKey) << testCase.name;
        EXPECT_EQ(facts.languageName, testCase.languageName) << testCase.name;
        EXPECT_TRUE(facts.cadenceZones.isEmpty()) << testCase.name << ": a class without blocks has no zone row";
    }
}

TEST(ClassHeaderFacts, TheInstructorIsKnownOnlyOnceStored)
{
    VexloContainer::testing::StoreFixture store;
    auto item = storedClass(store, {});
    item->setInstructor(VexloContainer::testing::uuidFrom(9));
    ASSERT_TRUE(store.main->save());
    auto facts = ClassHeaderFacts::of(*item);
    EXPECT_FALSE(facts.instructorKnown);
    EXPECT_TRUE(facts.instructorName.isEmpty());
    EXPECT_TRUE(facts.avatarKey.isEmpty()) << "no avatar to look for";

    auto instructor = Instructor::create(store.main);
    instructor->setUuid(VexloContainer::testing::uuidFrom(9));
    instructor->setName("Alex Rider");
    ASSERT_TRUE(store.main->save());
    facts = ClassHeaderFacts::of(*item);
    EXPECT_TRUE(facts.instructorKnown);
    EXPECT_EQ(facts.instructorName, QStringLiteral("Alex Rider"));
    EXPECT_EQ(facts.avatarKey.toStdString(), "instructor-" + instructor->uuid().lowercasedString());
}

TEST(ClassHeaderFacts, TheCadenceZonesGroupTheBlocksByZone)
{
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        QVariantList zones;
    };
    const std::vector<Case> cases{
        {"zones 2, 0, 2 give Z1 and Z3; zone 2 sums both and takes the widest range",
         {{2, 0, 60, 80, 90}, {0, 60, 120, 80, 90}, {2, 120, 240, 70, 85}},
         {zone(0, 60, 80, 90), zone(2, 180, 70, 90)}},
        {"no cadence counts as 40-120, a single cadence of 90 as 81-99",
         {{0, 0, 30, 0, 0}, {4, 30, 60, 90, 90}},
         {zone(0, 30, 40, 120), zone(4, 30, 81, 99)}},
        {"fractions are summed before they are cut",
         {{1, 0, 30.6F, 0, 0}, {1, 40, 70.6F, 0, 0}},
         {zone(1, 61, 40, 120)}},
        {"an hour in one zone keeps its hour", {{2, 0, 3725, 80, 90}}, {zone(2, 3725, 80, 90)}},
    };
    for (const auto& testCase : cases) {
        VexloContainer::testing::StoreFixture store;
        const auto item = storedClass(store, testCase.blocks);
        EXPECT_EQ(ClassHeaderFacts::of(*item).cadenceZones, testCase.zones) << testCase.name;
    }
}

/// A screen's header model announces each fact that changed, once, and nothing for facts shown
/// again unchanged; empty facts clear the header.
TEST(ClassHeaderModel, EachChangedFactIsAnnouncedOnce)
{
    using VexloComponents::ClassHeaderModel;
    VexloContainer::testing::StoreFixture store;
    auto item = storedClass(store, {{1, 0, 60, 80, 90}});
    item->setPolyLineGrpah("_p~iF~ps|U");
    item->setDuration(1'200'000);
    item->setLevel(1);
    ClassHeaderModel header;
    header.show(ClassHeaderFacts::of(*item));
    EXPECT_EQ(header.polyline(), QStringLiteral("_p~iF~ps|U"));
    EXPECT_EQ(header.durationText(), QStringLiteral("20'00''"));

    QSignalSpy level(&header, &ClassHeaderModel::levelKeyChanged);
    QSignalSpy duration(&header, &ClassHeaderModel::durationTextChanged);
    QSignalSpy polyline(&header, &ClassHeaderModel::polylineChanged);
    QSignalSpy zones(&header, &ClassHeaderModel::cadenceZonesChanged);
    header.show(ClassHeaderFacts::of(*item));
    EXPECT_EQ(level.count() + duration.count() + polyline.count() + zones.count(), 0) << "nothing changed";

    item->setLevel(2);
    header.show(ClassHeaderFacts::of(*item));
    EXPECT_EQ(level.count(), 1);
    EXPECT_EQ(duration.count() + polyline.count() + zones.count(), 0) << "only the level changed";
    EXPECT_EQ(header.levelKey(), QStringLiteral("LEVEL.HARD"));

    header.show({});
    EXPECT_EQ(polyline.count(), 1);
    EXPECT_EQ(zones.count(), 1);
    EXPECT_TRUE(header.durationText().isEmpty()) << "no class: the picture alone";
}

} // namespace
