/*
 * Runs a CountDownSequence on virtual time from its resting "4" to its end, checking text,
 * background and presence after each tick. A subscription counts how often the sequence reports
 * that it is no longer presented, which has to be once.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "WorkoutScreen/CountDownSequence.h"

namespace VexloWorkoutScreen {
namespace {

using namespace std::chrono_literals;

TEST(CountDownSequenceTest, CountsThreeTwoOneGoAndEndsOnceAtTheFifthTick)
{
    Dispatch::VirtualTimeScheduler main;
    CountDownSequence countDown(main);
    int endings = 0;
    auto watch = countDown.isPresented.publisher().sink([&endings](const bool& presented) {
        // Only false is counted, so a value of true reported at the start adds nothing.
        if (!presented) {
            ++endings;
        }
    });
    EXPECT_EQ(countDown.text(), "4");
    EXPECT_TRUE(countDown.primaryBackground());

    countDown.start();
    countDown.start(); // a second appearance starts no second clock
    main.advance(1099ms);
    EXPECT_EQ(countDown.currentTime.get(), 4) << "the first tick comes 1.1 s after the start";

    struct Step {
        std::string text;
        bool primary;
        bool presented;
    };
    const std::vector<Step> steps{
        {"3", false, true}, {"2", true, true}, {"1", false, true}, {"Go", true, true}, {"Go", false, false}};
    for (const auto& step : steps) {
        // The clock stands at 1099 ms before the loop, so each pass ends 1 ms short of the
        // following tick and covers exactly one: the first runs to 2199 ms and takes in the tick
        // at 1100 ms.
        main.advance(1100ms);
        EXPECT_EQ(countDown.text(), step.text);
        EXPECT_EQ(countDown.primaryBackground(), step.primary) << step.text;
        EXPECT_EQ(countDown.isPresented.get(), step.presented) << step.text;
    }
    main.advance(10s);
    // "Go" shows at 0, and the fifth tick leaves -1 behind as the final value.
    EXPECT_EQ(countDown.currentTime.get(), -1) << "no tick after the end";
    EXPECT_EQ(endings, 1);
}

} // namespace
} // namespace VexloWorkoutScreen
