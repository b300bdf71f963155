/*
 * Checks how a class is turned into display text and put in order. The tests create classes and
 * instructors in a store context and pass the classes to the presentation functions, which read
 * their fields and find an instructor by the uuid the class carries. Lookup and sorting are
 * linked: a class whose instructor can't be found still has to get a place in the order.
 */
#include <gtest/gtest.h>

#include "Domain/MediaItemPresentation.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "support/StoreFixture.h"

namespace VexloDomain {
namespace {

using namespace MediaItemPresentation;
using Criterion = SortMediaItemType::Criterion;
using VexloContainer::MediaItem;
using VexloContainer::testing::uuidFrom;

class PresentationTest : public ::testing::Test {
protected:
    VexloContainer::testing::StoreFixture store;
    std::shared_ptr<VexloContainer::ObjectContext>& context = store.main;

    // The instructor is set as an identifier and needs no matching record, which is how the tests
    // get classes whose instructor is missing.
    std::shared_ptr<MediaItem> item(std::int64_t indexOrder, std::string title = {}, std::uint8_t instructor = 0)
    {
        auto made = MediaItem::create(context);
        made->setIndexOrder(indexOrder);
        made->setTitle(std::move(title));
        made->setInstructor(uuidFrom(instructor));
        return made;
    }

    void teacher(std::uint8_t seed, std::string name)
    {
        auto made = VexloContainer::Instructor::create(context);
        made->setUuid(uuidFrom(seed));
        made->setName(std::move(name));
    }

    static std::vector<std::string> titles(const std::vector<std::shared_ptr<MediaItem>>& items)
    {
        std::vector<std::string> result;
        for (const auto& each : items) {
            result.push_back(each->title());
        }
        return result;
    }
};

TEST_F(PresentationTest, LevelAndMinutesTexts)
{
    const Localizer english = [](std::string_view key) {
        return key == "LEVEL.VERYHARD" ? std::string("Very hard")
               : key == "LEVEL.EASY"   ? std::string("Easy straße")
                                       : std::string(key);
    };
    auto made = item(1);
    // The level picks a key, the localizer turns it into text, and uppercasing comes last, with ß
    // growing into SS. Levels 7 and -1 fall back to the easy key; level 1 shows a key without a
    // translation passing through.
    for (const auto& [level, text] : std::vector<std::pair<std::int64_t, std::string>>{
             {3, "VERY HARD"}, {0, "EASY STRASSE"}, {7, "EASY STRASSE"}, {-1, "EASY STRASSE"}, {1, "LEVEL.MEDIUM"}}) {
        made->setLevel(level);
        EXPECT_EQ(levelKey(*made, english), text) << level;
    }
    // Milliseconds are cut to whole minutes, not rounded: 2'699'999 / 60'000 is just under 45 and
    // gives 44.
    for (const auto& [duration, text] : std::vector<std::pair<std::int64_t, std::string>>{
             {0, "0'"}, {59'999, "0'"}, {2'699'999, "44'"}, {2'700'000, "45'"}}) {
        made->setDuration(duration);
        EXPECT_EQ(durationMinutesText(*made), text);
    }
    made->setDuration(90'500);
    EXPECT_EQ(durationMeasurement(*made).value, 90'500.0);
    EXPECT_EQ(durationInSeconds(*made).value, 90.5);
}

TEST_F(PresentationTest, InstructorLookup)
{
    teacher(1, "Ana");
    EXPECT_EQ(fetchInstructor(*item(1, "a", 1))->name(), "Ana");
    EXPECT_EQ(fetchInstructor(*item(1, "a", 2)), nullptr);
    // A class created without a context has nowhere to look, and the result is null.
    EXPECT_EQ(fetchInstructor(*MediaItem::create()), nullptr);
}

TEST_F(PresentationTest, SortingByEachCriterion)
{
    const std::vector items{item(3, "b"), item(1, "a"), item(2, "Z")};
    EXPECT_EQ(titles(sortedMediaItems(items, std::nullopt)), (std::vector<std::string>{"a", "Z", "b"}));
    // Upper case sorts ahead of lower case, so Z comes before a.
    EXPECT_EQ(titles(sortedMediaItems(items, SortMediaItemType{Criterion::title, true})),
              (std::vector<std::string>{"Z", "a", "b"}));
    EXPECT_EQ(titles(sortedMediaItems(items, SortMediaItemType{Criterion::title, false})),
              (std::vector<std::string>{"b", "a", "Z"}));
    EXPECT_EQ(titles(sortedMediaItems(items, SortMediaItemType{Criterion::indexOrder, false})),
              (std::vector<std::string>{"b", "Z", "a"}));
    EXPECT_TRUE(precedes(*items[1], *items[0]));
    // With equal index orders neither class precedes the other, although their titles differ. A
    // sort needs this strictness from its comparison.
    EXPECT_FALSE(precedes(*item(3), *items[0]));
    EXPECT_FALSE(precedes(*items[0], *item(3)));
    // Composed and decomposed forms of a letter are the same text.
    EXPECT_EQ(compareTexts("\xC3\xA9", "e\xCC\x81"), 0);
}

TEST_F(PresentationTest, SortingByInstructorFallsBackToCatalogueOrderForAClassWithoutOne)
{
    teacher(1, "Carla");
    teacher(2, "Ana");
    const std::vector items{item(1, "first", 1), item(4, "lonely", 9), item(2, "second", 2), item(3, "third", 1)};
    // Ana comes before Carla, and the two Carla classes stay first, third in both directions.
    // `lonely` has no instructor record, so it is compared by index order in the direction asked
    // for: its 4 is the highest, which puts it last ascending and first descending.
    EXPECT_EQ(titles(sortedMediaItems(items, SortMediaItemType{Criterion::instructorName, true})),
              (std::vector<std::string>{"second", "first", "third", "lonely"}));
    EXPECT_EQ(titles(sortedMediaItems(items, SortMediaItemType{Criterion::instructorName, false})),
              (std::vector<std::string>{"lonely", "first", "third", "second"}));
}

} // namespace
} // namespace VexloDomain
