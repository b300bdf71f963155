/*
 * Checks how class blocks are folded into one row per zone, and how two sets of analytics
 * properties are merged. The first test turns small number tables into InfoBlock objects in a
 * fixture store and compares the resulting elements whole, so row order, length and cadence range
 * are checked together. The second works on two literal property sets and needs no store.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Catalogue/CadenceZones.h"
#include "Catalogue/DetailMediaItemViewModel.h"
#include "VexloContainer/InfoBlock.h"
#include "support/StoreFixture.h"

namespace VexloCatalogue {
namespace {

using VexloAnalytics::AnalyticsValue;
using VexloContainer::InfoBlock;

// Plain numbers for one block. A block counts for end minus start seconds, so {2, 120, 240, 80,
// 90} adds 120 seconds to zone 2.
struct BlockSpec {
    std::int64_t zone;
    float start;
    float end;
    float cadenceMin;
    float cadenceMax;
};

TEST(CadenceZones, BlocksAreGroupedByZoneWithTheirTimeAndCadenceRange)
{
    VexloContainer::testing::StoreFixture store;
    const auto make = [&](const std::vector<BlockSpec>& specs) {
        std::vector<std::shared_ptr<InfoBlock>> blocks;
        for (const auto& spec : specs) {
            auto block = InfoBlock::create(store.main);
            block->setZoneValue(spec.zone);
            block->setStartSeconds(spec.start);
            block->setEndSeconds(spec.end);
            block->setCadenceMin(spec.cadenceMin);
            block->setCadenceMax(spec.cadenceMax);
            blocks.push_back(block);
        }
        return blocks;
    };
    struct Case {
        const char* name;
        std::vector<BlockSpec> blocks;
        std::vector<CadenceZones::Element> elements;
    };
    // An expected element reads zone, seconds, lowest cadence, highest cadence. In the second case
    // zone 2 gets 60 + 120 = 180, and the rows come by rising zone, not in block order. In the
    // fractions case 30.6 + 30.6 = 61.2 is cut to 61; cutting each block first would give 60.
    const std::vector<Case> cases{
        {"no block, no row", {}, {}},
        {"zones 2, 0, 2, 1 give Z1, Z2, Z3; zone 2 sums both",
         {{2, 0, 60, 80, 90}, {0, 60, 120, 80, 90}, {2, 120, 240, 80, 90}, {1, 240, 300, 80, 90}},
         {{0, 60, 80, 90}, {1, 60, 80, 90}, {2, 180, 80, 90}}},
        {"ranges 80-90 and 70-85 give 70-90", {{3, 0, 10, 80, 90}, {3, 10, 20, 70, 85}}, {{3, 20, 70, 90}}},
        {"no cadence counts as 40-120", {{0, 0, 30, 0, 0}}, {{0, 30, 40, 120}}},
        {"a single cadence of 90 counts as 81-99", {{4, 0, 30, 90, 90}}, {{4, 30, 81, 99}}},
        {"fractions are summed before they are cut", {{1, 0, 30.6F, 0, 0}, {1, 40, 70.6F, 0, 0}}, {{1, 61, 40, 120}}},
        {"an hour in one zone keeps its hour", {{2, 0, 3725, 80, 90}}, {{2, 3725, 80, 90}}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CadenceZones::elements(make(testCase.blocks)), testCase.elements) << testCase.name;
    }
}

TEST(DetailMediaItemViewModel, ThePicksOwnPropertiesWinOverTheClassKeys)
{
    const VexloAnalytics::AnalyticsProperties pick{{"CONTEXT", AnalyticsValue(std::string("CLASS_LIST"))},
                                                   {"CLASS_NAME", AnalyticsValue(std::string("kept"))}};
    const VexloAnalytics::AnalyticsProperties classKeys{{"CLASS_NAME", AnalyticsValue(std::string("Hill climb"))},
                                                        {"CLASS_ID", AnalyticsValue(std::string("abc"))}};
    const auto merged = DetailMediaItemViewModel::mergedProperties(pick, classKeys);
    EXPECT_EQ(merged.at("CLASS_NAME"), AnalyticsValue(std::string("kept")));
    EXPECT_EQ(merged.at("CLASS_ID"), AnalyticsValue(std::string("abc")));
    EXPECT_EQ(merged.at("CONTEXT"), AnalyticsValue(std::string("CLASS_LIST")));
    // Two keys on each side with CLASS_NAME in both leave three, so the merge adds nothing of its
    // own.
    EXPECT_EQ(merged.size(), 3U);
}

} // namespace
} // namespace VexloCatalogue
