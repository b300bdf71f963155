/*
 * Replays sequences of workout and video positions against the seek rule and checks its answer and
 * its whole state after each step. The rule acts on every third workout second: a drift above 1.5
 * s starts a seek, and later checks either clear it or count it as still pending. State carries
 * over between checks, so the order within a sequence matters.
 */
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Workout/ControlSeekTimeType.h"

namespace VexloWorkout {
namespace {

struct Check {
    double workout, video;
    std::optional<double> seekTo;
    bool seeking;
    double tolerance, refreshTolerance;
};

// Takes the rule by reference so that each check continues from the state the previous one left.
void run(ControlSeekTimeType& rule, const std::vector<Check>& checks)
{
    for (const auto& check : checks) {
        SCOPED_TRACE(testing::Message() << "workout " << check.workout << " video " << check.video);
        EXPECT_EQ(rule.syncSeekTime(check.workout, check.video), check.seekTo);
        EXPECT_EQ(rule.seeking, check.seeking);
        EXPECT_DOUBLE_EQ(rule.tolerance, check.tolerance);
        EXPECT_DOUBLE_EQ(rule.refreshTolerance, check.refreshTolerance);
    }
}

TEST(ControlSeekTimeTypeTest, SyncRuleSequences)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Sequence {
        const char* name;
        std::vector<Check> checks;
    };
    // A seek first raises the lead by 0.5 and then aims at workout time plus lead: 3 + 1.0 = 4,
    // and after a cleared seek 9 + 1.5 = 10.5. Clearing needs a drift strictly below the lead and
    // keeps the lead; giving up puts it back to 0.5.
    const std::vector<Sequence> sequences = {
        {"a drift of 2 s at 3 s seeks 1 s ahead", {{3, 1, 4.0, true, 1.0, 0}}},
        {"exactly 1.5 s never seeks", {{3, 1.5, std::nullopt, false, 0.5, 0}}},
        {"no check off the third second", {{4, 100, std::nullopt, false, 0.5, 0}, {0, 50, 1.0, true, 1.0, 0}}},
        {"a video that stays behind is given up at the fourth check, then sought again",
         {{3, 1, 4.0, true, 1.0, 0},
          {6, 4, std::nullopt, true, 1.0, 1},
          {9, 7, std::nullopt, true, 1.0, 2},
          {12, 10, std::nullopt, true, 1.0, 3},
          {15, 13, std::nullopt, false, 0.5, 0},
          {18, 16, 19.0, true, 1.0, 0}}},
        {"a video that follows clears the seek; the next seek leads by 1.5 s",
         {{3, 1, 4.0, true, 1.0, 0}, {6, 5.5, std::nullopt, false, 1.0, 0}, {9, 7, 10.5, true, 1.5, 0}}},
        {"a drift equal to the lead does not clear the seek",
         {{3, 1, 4.0, true, 1.0, 0}, {6, 5.0, std::nullopt, true, 1.0, 1}}},
        {"a video with no position never seeks nor clears, but counts toward the reset",
         {{3, nan, std::nullopt, false, 0.5, 0}, {6, 1, 7.0, true, 1.0, 0}, {9, nan, std::nullopt, true, 1.0, 1}}},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        ControlSeekTimeType rule;
        run(rule, sequence.checks);
    }
}

TEST(ControlSeekTimeTypeTest, DisabledNeverSeeksNorChanges)
{
    ControlSeekTimeType rule;
    rule.enabledAutoSeek = false;
    // Both checks fall on a third second with drifts of 3 s and 94 s, so only the switch can be
    // holding the seek back.
    run(rule, {{3, 0, std::nullopt, false, 0.5, 0}, {6, 100, std::nullopt, false, 0.5, 0}});
}

} // namespace
} // namespace VexloWorkout
