/*
 * Checks how VexloScreens destinations are identified, hashed and compared. The id and the hash
 * follow the case alone, while equality also looks at what the payload stands for, so equal
 * screens share a hash but screens with one hash may differ. The helpers insert a new object at
 * each call, which means that two equal destinations here never hold the same object.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "Catalogue/FilterDurationService.h"
#include "Catalogue/FilterInstructorService.h"
#include "Catalogue/FilterLanguageService.h"
#include "Catalogue/FilterLevelService.h"
#include "Catalogue/FiltersService.h"
#include "Shell/VexloScreens.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/MediaItem.h"
#include "support/StoreFixture.h"

namespace VexloShell {
namespace {

using VexloContainer::testing::uuidFrom;

struct VexloScreensTest : ::testing::Test {
    VexloContainer::testing::StoreFixture store;

    // Two calls with one seed give two separate items with the same uuid, which is what equality
    // is expected to go by.
    VexloScreens detail(std::uint8_t seed, VexloAnalytics::AnalyticsProperties analytics = {})
    {
        auto item = store.main->insertNewObject<VexloContainer::MediaItem>();
        item->setUuid(uuidFrom(seed));
        return VexloScreens::Detail{{item, std::move(analytics)}};
    }
    // Only the start time is set, since that is what tells two activities apart.
    VexloScreens activity(int startSeconds)
    {
        auto record = store.main->insertNewObject<VexloContainer::Activity>();
        record->setStartTime1970(VexloContainer::Date(std::chrono::seconds(startSeconds)));
        return VexloScreens::DetailActivity{{record, {}}};
    }
};

TEST_F(VexloScreensTest, IdsFollowTheCaseAlone)
{
    const std::hash<VexloScreens> hash;
    const VexloScreens screens[] = {detail(1), activity(10), VexloScreens::Filters{}, VexloScreens::ListDevices{},
                                    VexloScreens::Parq{}};
    // Matched to the screens above by position, so both lists have to change together.
    const std::int64_t ids[] = {1, 5, 4, 2, 7};
    for (std::size_t index = 0; index < std::size(screens); ++index) {
        EXPECT_EQ(screens[index].id(), ids[index]);
        // The hash must be exactly that of the id as a 64-bit integer, with nothing of the payload
        // mixed in.
        EXPECT_EQ(hash(screens[index]), std::hash<std::int64_t>{}(ids[index]));
    }
}

TEST_F(VexloScreensTest, EqualityComparesTheCaseAndThePayloadsIdentity)
{
    const std::hash<VexloScreens> hash;
    // The same class picked in two places: the analytics are not compared.
    EXPECT_EQ(detail(1, {{"from", std::string("catalogue")}}), detail(1, {{"from", std::string("dashboard")}}));
    // Different classes: not equal, yet the same id and hash.
    EXPECT_NE(detail(1), detail(2));
    // Hash containers allow such a collision and settle it by equality, so both classes can be
    // keys side by side.
    EXPECT_EQ(hash(detail(1)), hash(detail(2)));
    // Two activities are the same destination when they started at the same instant.
    EXPECT_EQ(activity(100), activity(100));
    // One second apart is enough to make them different destinations.
    EXPECT_NE(activity(100), activity(101));

    EXPECT_EQ(VexloScreens(VexloScreens::ListDevices{}), VexloScreens(VexloScreens::ListDevices{}));
    EXPECT_EQ(VexloScreens(VexloScreens::Parq{}), VexloScreens(VexloScreens::Parq{}));
    EXPECT_NE(VexloScreens(VexloScreens::ListDevices{}), VexloScreens(VexloScreens::Parq{}));
    // Different cases are unequal whatever payload one of them carries.
    EXPECT_NE(detail(1), VexloScreens(VexloScreens::Parq{}));
    EXPECT_NE(activity(100), VexloScreens(VexloScreens::ListDevices{}));
    // Neither of these holds a filter set, and two absent sets count as equal.
    EXPECT_EQ(VexloScreens(VexloScreens::Filters{}), VexloScreens(VexloScreens::Filters{}));
}

// Two filters destinations are equal when their filter sets are, by the sets' own equality (the
// same choices), whichever objects they are.
TEST_F(VexloScreensTest, FiltersDestinationsCompareTheirFilterSetsChoices)
{
    // Every call builds a set with its own four filter services, so nothing is shared and equality
    // cannot come from common pointers.
    const auto filterSet = [] {
        return std::make_shared<VexloCatalogue::FiltersService>(
            std::make_shared<VexloCatalogue::FilterDurationService>(),
            std::make_shared<VexloCatalogue::FilterLevelService>(),
            std::make_shared<VexloCatalogue::FilterLanguageService>(),
            std::make_shared<VexloCatalogue::FilterInstructorService>(nullptr, nullptr));
    };
    const auto first = filterSet();
    const auto second = filterSet();
    const auto filters = [](const auto& set) { return VexloScreens(VexloScreens::Filters{set}); };
    EXPECT_EQ(filters(first), filters(second)) << "nothing chosen in either";
    // hard() gives access to the stored choice, so the assignment changes the set itself, and the
    // screens made from it afterwards carry the new choice.
    first->filterLevelService().hard() = true;
    EXPECT_NE(filters(first), filters(second));
    EXPECT_NE(filters(first), VexloScreens(VexloScreens::Filters{})) << "a set and none";
    // With the same choice made in both sets they are equal again, though they are still separate
    // objects.
    second->filterLevelService().hard() = true;
    EXPECT_EQ(filters(first), filters(second));
    EXPECT_NE(filters(first), VexloScreens(VexloScreens::ListDevices{}));
}

} // namespace
} // namespace VexloShell
