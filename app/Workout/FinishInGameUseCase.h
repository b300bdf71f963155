#pragma once

#include <cstdint>
#include <functional>

#include "Domain/LocalizationKey.h"

namespace VexloWorkout {

/// The rider's answer to the end-of-workout question.
enum class FinishInGameState { continueInGame, closeWithoutSave, closeAndSave };

/// The end-of-workout question as data: its texts (string-table keys) and what each of its two
/// buttons answers. The screen shows it; pressing a button runs its action.
struct FinishInGameAlert {
    enum class Kind { endInGame, endInGameWithoutSave };
    Kind kind;
    VexloDomain::LocalizationKey title;
    VexloDomain::LocalizationKey message;
    VexloDomain::LocalizationKey firstButton;
    VexloDomain::LocalizationKey secondButton;
    std::function<void()> firstAction;
    std::function<void()> secondAction;
};

/// Which question ends a ride: from 300 s ridden, save or continue; below, close without saving
/// or continue. (The end of the class video saves at any time.) Holds no state.
/// Thread contract: any thread; the actions call `completion` on the thread that runs them.
class FinishInGameUseCase {
public:
    static constexpr std::int64_t minimumSecondsToSave = 300;

    [[nodiscard]] static FinishInGameAlert execute(std::int64_t seconds,
                                                   std::function<void(FinishInGameState)> completion);
};

} // namespace VexloWorkout
