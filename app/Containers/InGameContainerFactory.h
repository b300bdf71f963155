#pragma once

#include <expected>
#include <memory>

#include "Components/MediaItemAndAnalytics.h"
#include "Containers/AppContainer.h"
#include "Workout/InGameContainer.h"

namespace VexloContainers {

/// The application container's workout factory: builds the workout container of a class from
/// the rider's container (its rider, device manager, background context, weekly minutes, state
/// registry, analytics, activity providers and the program's global subscriptions) and keeps it
/// in the application container until it is removed. A class that cannot be ridden (no training
/// block) is refused with the container's error and nothing is kept.
/// Thread contract: the main thread.
class InGameContainerFactory {
public:
    using Result = std::expected<std::shared_ptr<VexloWorkout::InGameContainer>, VexloWorkout::InGameContainerError>;

    /// The running workout's container if one runs (whatever class is asked for), else a new one.
    [[nodiscard]] static Result createInGameContainer(AppContainer& appContainer,
                                                      const VexloComponents::MediaItemAndAnalytics& item,
                                                      const VexloWorkout::InGamePlatform& platform);
    /// The running workout's container; none outside a workout.
    [[nodiscard]] static std::shared_ptr<VexloWorkout::InGameContainer>
    inGameContainer(const AppContainer& appContainer);
    /// The environment the workout container is built over.
    [[nodiscard]] static VexloWorkout::InGameEnvironment environment(AppContainer& appContainer,
                                                                     const VexloComponents::MediaItemAndAnalytics& item,
                                                                     const VexloWorkout::InGamePlatform& platform);
};

} // namespace VexloContainers
