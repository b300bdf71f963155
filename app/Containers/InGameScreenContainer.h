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

class InGameContainerFactory;

/// The workout's screens and platform, assembled: the loading screen of a class chosen to play
/// and the workout screen it turns into, over the workout container's session, with the video
/// platform (QtMultimedia) and the display-sleep inhibitor (the screen saver) that every workout
/// of the session shares, made at the first workout. The program's host and the workout preview
/// both place what it makes; neither builds a screen model or a platform itself. Kept by the
/// application container (`AppContainer::getInGameScreenContainer`).
/// Thread contract: the main thread.
class InGameScreenContainer {
public:
    struct Dependencies {
        /// The rider's container, which keeps this one.
        AppContainer& appContainer;
        Dispatch::Scheduler& main;
        /// Where the workout's container is made, the rider's container's.
        std::shared_ptr<InGameContainerFactory> factory;
    };

    explicit InGameScreenContainer(Dependencies dependencies);
    ~InGameScreenContainer();
    InGameScreenContainer(const InGameScreenContainer&) = delete;
    InGameScreenContainer& operator=(const InGameScreenContainer&) = delete;

    /// The loading screen of `item` over its workout container (the running one if a workout
    /// runs), with the class picture, the instructor as the store holds them, and the workout
    /// screen made once the video is ready; the video plays on this container's platform in
    /// `screenFrame` (where the shell places the workout), and the ride ends through the program's
    /// hand-back. A class that cannot be ridden is logged, the shell hears the workout closed on
    /// the next turn, and there is no screen.
    [[nodiscard]] std::unique_ptr<VexloWorkoutScreen::LoadPlayerModel>
    getLoadPlayer(const VexloComponents::MediaItemAndAnalytics& item, VexloPlayer::Rect screenFrame);
    /// The same over a platform and a hand-back of the caller's (a scripted video).
    [[nodiscard]] std::unique_ptr<VexloWorkoutScreen::LoadPlayerModel>
    getLoadPlayer(const VexloComponents::MediaItemAndAnalytics& item, const VexloWorkout::InGamePlatform& platform,
                  std::shared_ptr<VexloWorkoutScreen::WorkoutHandBack> handBack);

    /// How the program takes a ride back: leaving closes the workout (the shell brings the main
    /// bar back); a saved activity becomes the application context's summary to show
    /// (context "ACTIVITY_SUMMARY"); the analytics' timed events are cleared through it.
    [[nodiscard]] std::shared_ptr<VexloWorkoutScreen::WorkoutHandBack> handBack() const;

    /// The workout screen over a session: its stage, head-up display and commands, each wired
    /// to the session and its controllers. Made from the parts alone, so a ride with no
    /// signed-in rider (the workout preview, the screen tests) is assembled the same way.
    [[nodiscard]] static std::unique_ptr<VexloWorkoutScreen::InGameScreenModel>
    getInGameView(Dispatch::Scheduler& main, VexloWorkoutScreen::InGameScreenParts parts);

private:
    /// The session's platform in `screenFrame`, its video platform and inhibitor made at the
    /// first call.
    [[nodiscard]] VexloWorkout::InGamePlatform platform(VexloPlayer::Rect screenFrame);

    AppContainer* m_appContainer;
    Dispatch::Scheduler* m_main;
    std::shared_ptr<InGameContainerFactory> m_factory;
    std::shared_ptr<VexloPlayer::MediaPlatform> m_mediaPlatform;
    std::shared_ptr<VexloWorkout::DisplaySleepInhibitor> m_displaySleepInhibitor;
};

} // namespace VexloContainers
