/*
 * Checks how zone rows are built from indices, times and ranges, and what they show. Models come
 * from their factories, and a string table then turns a row's parts into plain strings, so most
 * expectations are the text a user would read.
 */
#include <unordered_set>

#include <gtest/gtest.h>

#include "VexloDezedozUI/StringTable.h"
#include "VexloDezedozUI/ZoneInfoModel.h"

using namespace VexloDezedozUI;

namespace {

// Renders a row the way a view shows it with an empty string table.
std::vector<std::string> texts(const ZoneInfoModel& model)
{
    // With no entries, a lookup gives back the key itself, which is why tests can expect texts
    // such as zones.zone1.description.
    const StringTable table;
    return {table.localized(model.text), table.localized(model.descriptionText), table.localized(model.accessoryText)};
}

} // namespace

TEST(ZoneInfoModel, ZoneIndexAndShortName)
{
    const auto first = ZoneInfoModel::withTime(0, {"t", {}}, {"a", {}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->zone, Zones::zone1);
    EXPECT_EQ(texts(*first)[0], "Z1");
    const auto last = ZoneInfoModel::withDescriptions(4, {"d", {}}, {"a", {}});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->zone, Zones::zone5);
    EXPECT_EQ(texts(*last)[0], "Z5");
    EXPECT_EQ(last->descriptionText.key, "d");
    // Indices count from 0, so 5 and -1 are the nearest values outside 0 to 4; both give an empty
    // optional.
    EXPECT_FALSE(ZoneInfoModel::withTime(5, {}, {}).has_value());
    EXPECT_FALSE(ZoneInfoModel::withTime(-1, {}, {}).has_value());
}

TEST(ZoneInfoModel, EqualityAndHash)
{
    const auto a = *ZoneInfoModel::withTime(2, {"one", {}}, {"x", {}});
    const auto b = *ZoneInfoModel::withTime(2, {"two", {}}, {"x", {}});
    EXPECT_NE(a, b);
    // Unequal rows may share a hash: equality still tells the descriptions apart, so the set keeps
    // a and b and drops only the second a.
    EXPECT_EQ(ZoneInfoModelHash{}(a), ZoneInfoModelHash{}(b));
    std::unordered_set<ZoneInfoModel, ZoneInfoModelHash> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);
}

TEST(ZonesCadenceModel, RowsFromElements)
{
    const auto model = ZonesCadenceModel::fromElements({
        {2, 3725, 80, 90},
        {0, 330, 60, 70},
        {7, 10, 1, 2}, // a zone index from outside data that names no zone: left out
    });
    ASSERT_EQ(model.models.size(), 2u);
    // 3725 seconds are 62 full minutes (3720) and 5 left over. Rows keep the input order, so zone
    // 3 precedes zone 1.
    EXPECT_EQ(texts(model.models[0]),
              (std::vector<std::string>{"Z3", "62'05''", "80-90"})); // a zone's time keeps its hours
    EXPECT_EQ(texts(model.models[1]), (std::vector<std::string>{"Z1", "05'30''", "60-70"}));
    EXPECT_TRUE(ZonesCadenceModel::fromElements({}).models.empty());
}

TEST(ZonesIntensityModel, RowsFromRanges)
{
    const auto model = ZonesIntensityModel::fromRanges({{0, 10}, {10, 20}, {20, 30}, {30, 40}, {40, 50}, {50, 60}});
    ASSERT_EQ(model.models.size(), 5u); // ranges after the fifth are ignored
    const std::vector<std::string> ranges{"0-9%", "10-19%", "20-29%", "30-39%", "40-49%"};
    for (std::size_t i = 0; i < 5; ++i) {
        const auto row = texts(model.models[i]);
        EXPECT_EQ(row[0], "Z" + std::to_string(i + 1));
        EXPECT_EQ(row[1], "zones.zone" + std::to_string(i + 1) + ".description");
        EXPECT_EQ(row[2], ranges[i]);
        EXPECT_EQ(model.models[i].zone, static_cast<Zones>(i));
    }
    // The shown upper end is one below the given one, so {7, 8} reads 7-7%. When the upper bound
    // does not exceed the lower, as in {5, 5} and {9, 3}, the row stays but reads 0-0%.
    const auto edge = ZonesIntensityModel::fromRanges({{5, 5}, {7, 8}, {9, 3}});
    ASSERT_EQ(edge.models.size(), 3u); // fewer than five ranges: only those rows
    EXPECT_EQ(texts(edge.models[0])[2], "0-0%");
    EXPECT_EQ(texts(edge.models[1])[2], "7-7%");
    EXPECT_EQ(texts(edge.models[2])[2], "0-0%");
}

TEST(ZonesIntensityModel, DescriptionsComeFromTheTable)
{
    StringTable table;
    table.insert("zones.zone1.description", "Recovery");
    const auto model = ZonesIntensityModel::fromRanges({{0, 56}});
    // The model was built without the table, so the description is looked up only here.
    EXPECT_EQ(table.localized(model.models[0].descriptionText), "Recovery");
    EXPECT_EQ(table.localized(model.models[0].accessoryText), "0-55%");
}
