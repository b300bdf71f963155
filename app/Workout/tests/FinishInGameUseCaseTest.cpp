/*
 * Checks which closing question a rider gets for the time ridden and what its buttons report. From
 * 300 seconds on, the first button closes and saves; below that, it closes without saving. The
 * second button continues in either case, and the callback passed to execute carries the answer
 * back.
 */
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "Workout/FinishInGameUseCase.h"

namespace VexloWorkout {
namespace {

TEST(FinishInGameUseCaseTest, QuestionByTimeRidden)
{
    using Kind = FinishInGameAlert::Kind;
    struct Row {
        std::int64_t seconds;
        Kind kind;
        FinishInGameState first;
        const char* message;
    };
    // 299 and 300 pin the boundary, which belongs to the saving side. Zero and negative times
    // count as short, and the largest value must still count as long.
    const Row rows[] = {
        {299, Kind::endInGameWithoutSave, FinishInGameState::closeWithoutSave, "player_close_5_min_text"},
        {300, Kind::endInGame, FinishInGameState::closeAndSave, "PLAYER.ALERT.ENDSESSION.MSG"},
        {0, Kind::endInGameWithoutSave, FinishInGameState::closeWithoutSave, "player_close_5_min_text"},
        {-5, Kind::endInGameWithoutSave, FinishInGameState::closeWithoutSave, "player_close_5_min_text"},
        {std::numeric_limits<std::int64_t>::max(), Kind::endInGame, FinishInGameState::closeAndSave,
         "PLAYER.ALERT.ENDSESSION.MSG"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seconds);
        std::optional<FinishInGameState> answer;
        const auto alert = FinishInGameUseCase::execute(row.seconds, [&](FinishInGameState state) { answer = state; });
        EXPECT_EQ(alert.kind, row.kind);
        EXPECT_EQ(alert.message.key, row.message);
        EXPECT_EQ(alert.title.key, "PLAYER.ALERT.ENDSESSION.TITLE");
        EXPECT_FALSE(answer.has_value()); // only a button answers
        // Both buttons of one alert are pressed in turn, so the second answer has to replace the
        // first in the captured variable.
        alert.firstAction();
        EXPECT_EQ(answer, row.first);
        alert.secondAction();
        EXPECT_EQ(answer, FinishInGameState::continueInGame);
    }
}

} // namespace
} // namespace VexloWorkout
