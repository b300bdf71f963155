/*
 * Creates a workout container and wraps it in a `Running` object, which the application container
 * can hold through its `RunningWorkout` interface. `createInGameContainer` supplies a builder
 * lambda, the lambda asks `environment` for the inputs, and `inGameContainer` turns the stored
 * weak pointer back into the workout. The wrapper also carries the gear shift target, which
 * reaches the ride through the workout's view model. Ownership stays outside the factory, so a
 * workout counts as running only while the application container holds it.
 */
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
    // Taking the direction as a member pointer lets both buttons share one set of checks. The
    // pointer names a virtual method, so the call below runs the `PublishedGearShift` version.
    void shift(void (VexloDevices::GearShiftTarget::*direction)())
    {
        const auto workout = m_workout.lock();
        // The workout is tested for existence first, then for having stopped, and only then asked
        // for its view model. A failure at any step leaves `session` null and the press has no
        // effect.
        const auto session = workout && !workout->isStopped() ? workout->getViewModel() : nullptr;
        if (session) {
            VexloDevices::PublishedGearShift gears(session->currentGear, VexloWorkout::InGameViewModel::minGear,
                                                   VexloWorkout::InGameViewModel::maxGear);
            (gears.*direction)();
        }
    }

    // Held weakly so that a gear target still in use elsewhere does not prolong the workout's
    // life.
    std::weak_ptr<VexloWorkout::InGameContainer> m_workout;
};

} // namespace

class InGameContainerFactory::Running final : public AppContainer::RunningWorkout {
public:
    // The parameter hides the member of the same name and has been moved from when `gears` is
    // initialised, hence `this->container`. This relies on `container` being declared before
    // `gears`, since members are initialised in declaration order.
    explicit Running(std::shared_ptr<VexloWorkout::InGameContainer> container)
        : container(std::move(container)), gears(std::make_shared<WorkoutGearShift>(this->container))
    {}
    void stop() override { container->stop(); }
    std::weak_ptr<VexloDevices::GearShiftTarget> gearShiftTarget() override { return gears; }

    std::shared_ptr<VexloWorkout::InGameContainer> container;
    std::shared_ptr<WorkoutGearShift> gears;
};

std::shared_ptr<InGameContainerFactory> AppContainer::getInGameContainerFactory()
{
    return keep(m_inGameContainerFactory, [this] {
        return std::make_shared<InGameContainerFactory>(InGameContainerFactory::Dependencies{.appContainer = *this});
    });
}

InGameContainerFactory::InGameContainerFactory(Dependencies dependencies) : m_appContainer(&dependencies.appContainer)
{}

InGameContainerFactory::~InGameContainerFactory() = default;

VexloWorkout::InGameEnvironment InGameContainerFactory::environment(const VexloComponents::MediaItemAndAnalytics& item,
                                                                    const VexloWorkout::InGamePlatform& platform) const
{
    auto& appContainer = *m_appContainer;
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
    // Capturing nothing, this can be called after the factory has gone; the subscription ends up
    // in the process-wide set.
    env.keepSubscription = [](Reactive::AnyCancellable subscription) {
        GlobalSubscribers::shared().add(std::move(subscription));
    };
    return env;
}

InGameContainerFactory::Result
InGameContainerFactory::createInGameContainer(const VexloComponents::MediaItemAndAnalytics& item,
                                              const VexloWorkout::InGamePlatform& platform)
{
    // Carries the error out of the lambda, which can itself report failure only as a null pointer.
    // It stays empty if the lambda is not run or if it succeeds.
    std::optional<VexloWorkout::InGameContainerError> refused;
    (void)m_appContainer->createInGameContainer([&]() -> std::shared_ptr<AppContainer::RunningWorkout> {
        auto made = VexloWorkout::InGameContainer::make(environment(item, platform));
        if (!made) {
            refused = made.error();
            return nullptr;
        }
        auto running = std::make_shared<Running>(std::move(*made));
        // Only a weak pointer is stored here; the returned shared pointer is what passes ownership
        // on.
        m_running = running;
        return running;
    });
    if (refused) {
        return std::unexpected(*refused);
    }
    return inGameContainer();
}

std::shared_ptr<VexloWorkout::InGameContainer> InGameContainerFactory::inGameContainer() const
{
    // Locking alone is not enough: if someone else still holds an old `Running` after the
    // application container dropped it, the lock succeeds but the comparison fails, and the result
    // is null.
    const auto running = m_running.lock();
    // Only the one the application container still keeps: a removed workout is no longer running.
    return running && m_appContainer->inGameContainer() == running ? running->container : nullptr;
}

} // namespace VexloContainers
