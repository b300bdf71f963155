#include "Containers/InGameContainerFactory.h"

#include <utility>

#include "Containers/GlobalSubscribers.h"
#include "Devices/PublishedGearShift.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/ManagerStates.h"
#include "Workout/InGameViewModel.h"

namespace VexloContainers {
namespace {

/// A game controller's gear buttons on the ride's gears (1 to 20), through the ride's session;
/// nothing once the workout has stopped.
class WorkoutGearShift final : public VexloDevices::GearShiftTarget {
public:
    explicit WorkoutGearShift(std::weak_ptr<VexloWorkout::InGameContainer> workout) : m_workout(std::move(workout)) {}
    void shiftUp() override { shift(&VexloDevices::GearShiftTarget::shiftUp); }
    void shiftDown() override { shift(&VexloDevices::GearShiftTarget::shiftDown); }

private:
    void shift(void (VexloDevices::GearShiftTarget::*direction)())
    {
        const auto workout = m_workout.lock();
        const auto session = workout && !workout->isStopped() ? workout->getViewModel() : nullptr;
        if (session) {
            VexloDevices::PublishedGearShift gears(session->currentGear, VexloWorkout::InGameViewModel::minGear,
                                                   VexloWorkout::InGameViewModel::maxGear);
            (gears.*direction)();
        }
    }

    std::weak_ptr<VexloWorkout::InGameContainer> m_workout;
};

/// The workout container as the application container keeps it.
class RunningInGameContainer final : public AppContainer::RunningWorkout {
public:
    explicit RunningInGameContainer(std::shared_ptr<VexloWorkout::InGameContainer> container)
        : container(std::move(container)), gears(std::make_shared<WorkoutGearShift>(this->container))
    {}
    void stop() override { container->stop(); }
    std::weak_ptr<VexloDevices::GearShiftTarget> gearShiftTarget() override { return gears; }

    std::shared_ptr<VexloWorkout::InGameContainer> container;
    std::shared_ptr<WorkoutGearShift> gears;
};

} // namespace

VexloWorkout::InGameEnvironment InGameContainerFactory::environment(AppContainer& appContainer,
                                                                    const VexloComponents::MediaItemAndAnalytics& item,
                                                                    const VexloWorkout::InGamePlatform& platform)
{
    VexloWorkout::InGameEnvironment env;
    env.platform = platform;
    env.mediaItem = item.selected;
    env.analytics = item.analytics;
    env.user = appContainer.user();
    env.deviceManager = appContainer.deviceManager();
    env.backgroundContext = appContainer.backgroundContext();
    env.weekMinutesService = appContainer.weekMinutesService();
    env.managerStates = &appContainer.managerStates();
    env.analyticsService = &appContainer.managerAnalyticsService();
    // Built when a ride ends, from the rider's container as it is then (signed out: none).
    const std::weak_ptr<AppContainer> weak = appContainer.weak_from_this();
    env.activityCoreDataProvider = Reactive::whileAlive(weak, &AppContainer::getActivityCoreDataProvider);
    env.activityApiProvider = Reactive::whileAlive(weak, &AppContainer::getActivityApiProvider);
    env.keepSubscription = [](Reactive::AnyCancellable subscription) {
        GlobalSubscribers::shared().add(std::move(subscription));
    };
    return env;
}

InGameContainerFactory::Result
InGameContainerFactory::createInGameContainer(AppContainer& appContainer,
                                              const VexloComponents::MediaItemAndAnalytics& item,
                                              const VexloWorkout::InGamePlatform& platform)
{
    std::optional<VexloWorkout::InGameContainerError> refused;
    const auto kept = appContainer.createInGameContainer([&]() -> std::shared_ptr<AppContainer::RunningWorkout> {
        auto made = VexloWorkout::InGameContainer::make(environment(appContainer, item, platform));
        if (!made) {
            refused = made.error();
            return nullptr;
        }
        return std::make_shared<RunningInGameContainer>(std::move(*made));
    });
    if (refused) {
        return std::unexpected(*refused);
    }
    return inGameContainer(appContainer);
}

std::shared_ptr<VexloWorkout::InGameContainer> InGameContainerFactory::inGameContainer(const AppContainer& appContainer)
{
    const auto running = std::dynamic_pointer_cast<RunningInGameContainer>(appContainer.inGameContainer());
    return running ? running->container : nullptr;
}

} // namespace VexloContainers
