#pragma once

#include <memory>

#include "Components/MediaItemAndAnalytics.h"
#include "Containers/AppContainer.h"
#include "InGameScreenModel.h"
#include "LoadPlayerModel.h"
#include "Workout/InGameContainer.h"
#include "WorkoutScreen/WorkoutHandBack.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloContainers {

/// The workout's screens, assembled: the loading screen of a class chosen to play (the
/// application container's `getLoadPlayer`) and the workout screen it turns into, over the
/// workout container's session. The program's host and the workout preview both place what it
/// makes; neither builds a screen model itself.
/// Thread contract: the main thread.
class InGameScreenContainer {
public:
    /// The loading screen of `item` over its workout container (the running one if a workout
    /// runs), with the class picture, the instructor as the store holds them, and the workout
    /// screen made once the video is ready. A class that cannot be ridden is logged, the choice
    /// is cleared on the next turn, and there is no screen.
    [[nodiscard]] static std::unique_ptr<VexloWorkoutScreen::LoadPlayerModel>
    getLoadPlayer(AppContainer& appContainer, const VexloComponents::MediaItemAndAnalytics& item,
                  const VexloWorkout::InGamePlatform& platform,
                  std::shared_ptr<VexloWorkoutScreen::WorkoutHandBack> handBack);

    /// How the program takes a ride back: leaving clears the class to play (the shell then removes
    /// the workout); a saved activity becomes the application context's summary to show
    /// (context "ACTIVITY_SUMMARY"); the analytics' timed events are cleared through it.
    [[nodiscard]] static std::shared_ptr<VexloWorkoutScreen::WorkoutHandBack> handBack(AppContainer& appContainer);

    /// The workout screen over a session: its stage, head-up display and commands, each wired
    /// to the session and its controllers.
    [[nodiscard]] static std::unique_ptr<VexloWorkoutScreen::InGameScreenModel>
    getInGameView(Dispatch::Scheduler& main, VexloWorkoutScreen::InGameScreenParts parts);
};

} // namespace VexloContainers
