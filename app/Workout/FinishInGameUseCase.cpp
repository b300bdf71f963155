/*
 * Chooses between two end-of-ride questions by the seconds ridden and packs the rider's possible
 * answers as ready-made callbacks. The caller shows the returned alert, and running one of its
 * actions passes the matching state to completion.
 */
#include "Workout/FinishInGameUseCase.h"

#include <utility>

namespace VexloWorkout {

FinishInGameAlert FinishInGameUseCase::execute(std::int64_t seconds, std::function<void(FinishInGameState)> completion)
{
    // Builds the action for a given state. The action owns copies of completion and the state, so
    // it can run after execute has returned, and an empty completion makes it do nothing.
    auto answer = [completion](FinishInGameState state) {
        return [completion, state] {
            if (completion) {
                completion(state);
            }
        };
    };
    // The limit itself counts as enough: 300 offers saving, 299 does not.
    if (seconds >= minimumSecondsToSave) {
        return FinishInGameAlert{FinishInGameAlert::Kind::endInGame,
                                 VexloDomain::LocalizationKey{"PLAYER.ALERT.ENDSESSION.TITLE"},
                                 VexloDomain::LocalizationKey{"PLAYER.ALERT.ENDSESSION.MSG"},
                                 VexloDomain::LocalizationKey{"PLAYER.BTN.CLOSE.TEXT"},
                                 VexloDomain::LocalizationKey{"player_continue_inGame"},
                                 answer(FinishInGameState::closeAndSave),
                                 answer(FinishInGameState::continueInGame)};
    }
    return FinishInGameAlert{FinishInGameAlert::Kind::endInGameWithoutSave,
                             VexloDomain::LocalizationKey{"PLAYER.ALERT.ENDSESSION.TITLE"},
                             VexloDomain::LocalizationKey{"player_close_5_min_text"},
                             VexloDomain::LocalizationKey{"player_close_without_saving"},
                             VexloDomain::LocalizationKey{"player_continue_inGame"},
                             answer(FinishInGameState::closeWithoutSave),
                             answer(FinishInGameState::continueInGame)};
}

} // namespace VexloWorkout
