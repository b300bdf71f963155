#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "Workout/InfoBlockController.h"

namespace VexloWorkout {
namespace {

using namespace std::chrono_literals;

InfoBlockValue block(float start, float end, float powerMin)
{
    return InfoBlockValue({.startSeconds = start, .endSeconds = end, .powerMin = powerMin});
}

class InfoBlockControllerTest : public testing::Test {
protected:
    Dispatch::VirtualTimeScheduler main;
    // A from 5 to 60, B from 60 (shared second) to 120.5, a gap, C from 130 to 200.
    std::vector<InfoBlockValue> blocks{block(5, 60, 1), block(60, 120.5f, 2), block(130, 200, 3)};
};

TEST_F(InfoBlockControllerTest, SelectsTheBlockOfEachSecondOneTurnLater)
{
    auto controller = InfoBlockController::make(main, blocks, true, 190);
    struct Row {
        std::int64_t time;
        float expectedPowerMin;
    };
    // Before the first block, in the gap and after the last, the block stays as it was; the
    // earlier block wins a shared boundary second; ends are whole and inclusive.
    const Row rows[] = {{0, 1}, {5, 1}, {60, 1}, {61, 2}, {120, 2}, {125, 2}, {130, 3}, {200, 3}, {500, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.time);
        controller->setCurrentTime(row.time);
        if (row.time == 61) {
            EXPECT_EQ(controller->currentBlock.get().powerMin(), 1) << "changes only on a later turn";
        }
        main.runUntilIdle();
        EXPECT_EQ(controller->currentBlock.get().powerMin(), row.expectedPowerMin);
    }
}

TEST_F(InfoBlockControllerTest, AnnouncesTheFollowingBlockForTenSeconds)
{
    auto controller = InfoBlockController::make(main, blocks, true, 190);
    std::vector<std::optional<float>> announced;
    auto subscription = controller->nextBlock.publisher().sink([&](const std::optional<InfoBlockValue>& next) {
        announced.push_back(next ? std::optional(next->powerMin()) : std::nullopt);
    });
    controller->setCurrentTime(49);
    main.runUntilIdle();
    EXPECT_FALSE(controller->nextBlock.get());
    controller->setCurrentTime(50);
    main.runUntilIdle();
    ASSERT_TRUE(controller->nextBlock.get());
    EXPECT_EQ(controller->nextBlock.get()->powerMin(), 2);
    controller->setCurrentTime(51); // already announced: not again
    main.advance(10s);
    EXPECT_FALSE(controller->nextBlock.get());
    // The last block announces nothing.
    controller->setCurrentTime(195);
    main.advance(1s);
    EXPECT_FALSE(controller->nextBlock.get());
    EXPECT_EQ(announced, (std::vector<std::optional<float>>{std::nullopt, 2.0f, std::nullopt}));
    controller->stop();
}

TEST_F(InfoBlockControllerTest, RefusesAClassWithoutBlocks)
{
    EXPECT_THROW((void)InfoBlockController::make(main, {}, true, 190), std::invalid_argument);
}

} // namespace
} // namespace VexloWorkout
