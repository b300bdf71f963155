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
/// block) is refused with the container's error and nothing is kept. Kept by the application
/// container (`AppContainer::getInGameContainerFactory`).
/// Thread contract: the main thread.
class InGameContainerFactory {
public:
    using Result = std::expected<std::shared_ptr<VexloWorkout::InGameContainer>, VexloWorkout::InGameContainerError>;

    struct Dependencies {
        /// The rider's container, which keeps this one and the running workout.
        AppContainer& appContainer;
    };

    explicit InGameContainerFactory(Dependencies dependencies);
    ~InGameContainerFactory();
    InGameContainerFactory(const InGameContainerFactory&) = delete;
    InGameContainerFactory& operator=(const InGameContainerFactory&) = delete;

    /// The running workout's container if one runs (whatever class is asked for), else a new one.
    [[nodiscard]] Result createInGameContainer(const VexloComponents::MediaItemAndAnalytics& item,
                                               const VexloWorkout::InGamePlatform& platform);
    /// The running workout's container; none outside a workout, or when the running one was not
    /// made here.
    [[nodiscard]] std::shared_ptr<VexloWorkout::InGameContainer> inGameContainer() const;
    /// The environment the workout container is built over.
    [[nodiscard]] VexloWorkout::InGameEnvironment environment(const VexloComponents::MediaItemAndAnalytics& item,
                                                              const VexloWorkout::InGamePlatform& platform) const;

private:
    /// The workout as the application container keeps it.
    class Running;

    AppContainer* m_appContainer;
    /// The workout made here, while the application container keeps it.
    std::weak_ptr<Running> m_running;
};

} // namespace VexloContainers
