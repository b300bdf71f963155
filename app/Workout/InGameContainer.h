#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Analytics/AnalyticsValue.h"
#include "Dispatch/Scheduler.h"
#include "Foundation/Dates.h"
#include "Reactive/AnyCancellable.h"
#include "VexloContainer/Uuid.h"
#include "VexloPlayer/Rect.h"
#include "Workout/ActivityInGameController.h"
#include "Workout/CadenceDataField.h"
#include "Workout/CaloriesController.h"
#include "Workout/ComplianceController.h"
#include "Workout/DisplaySleepInhibitor.h"
#include "Workout/HeartRateDataField.h"
#include "Workout/InGameDeviceController.h"
#include "Workout/InGameViewModel.h"
#include "Workout/InfoBlockController.h"
#include "Workout/InfoBlockType.h"
#include "Workout/PlayerController.h"
#include "Workout/PowerDataField.h"
#include "Workout/RideDeviceManager.h"

namespace VexloAnalytics {
class ManagerAnalyticsService;
}
namespace VexloConnDevice {
class DeviceManager;
}
namespace VexloContainer {
class ActivityCoreDataProvider;
class MediaItem;
class ObjectContext;
class User;
} // namespace VexloContainer
namespace VexloDezedozApi {
class ActivityApiProvider;
}
namespace VexloDomain {
class WeekMinutesService;
}
namespace VexloPlayer {
class MediaPlatform;
}
namespace VexloUseCases {
class CreateLocalActivityUseCase;
class DeleteLocalActivityUseCase;
class ManagerStates;
class UploadActivityUseCase;
} // namespace VexloUseCases

namespace VexloWorkout {

/// What a workout needs of the program itself: the main queue, the class video's platform and
/// the screen it fills, and the display-sleep inhibitor.
struct InGamePlatform {
    /// The main queue; it outlives the workout.
    Dispatch::Scheduler* main = nullptr;
    std::shared_ptr<VexloPlayer::MediaPlatform> mediaPlatform;
    VexloPlayer::Rect screenFrame;
    /// Keeps the display awake during the ride.
    std::shared_ptr<DisplaySleepInhibitor> displaySleepInhibitor;
};

/// What one workout's container takes from the application: the class and the rider as the
/// application holds them (main context), the devices, the store's background context, and the
/// application's services and factories. The application container fills it.
struct InGameEnvironment {
    InGamePlatform platform;
    /// The class being ridden, read on the main thread.
    std::shared_ptr<VexloContainer::MediaItem> mediaItem;
    /// Where the class was picked, for analytics.
    VexloAnalytics::AnalyticsProperties analytics;
    /// The signed-in rider's profile, read on the main thread.
    std::shared_ptr<VexloContainer::User> user;
    std::shared_ptr<VexloConnDevice::DeviceManager> deviceManager;
    /// The process's one background context: the ride's activity lives there.
    std::shared_ptr<VexloContainer::ObjectContext> backgroundContext;
    /// Not kept alive; none when the application has no such service.
    std::weak_ptr<VexloDomain::WeekMinutesService> weekMinutesService;
    /// The application's registry of screen states; it outlives the workout.
    VexloUseCases::ManagerStates* managerStates = nullptr;
    /// The application's analytics; null without analytics. It outlives the workout.
    VexloAnalytics::ManagerAnalyticsService* analyticsService = nullptr;
    /// A new activity store provider on the background context.
    std::function<std::shared_ptr<VexloContainer::ActivityCoreDataProvider>()> activityCoreDataProvider;
    /// The signed-in rider's activity REST provider; none when signed out or without tokens.
    std::function<std::shared_ptr<const VexloDezedozApi::ActivityApiProvider>()> activityApiProvider;
    /// Keeps an upload or deletion going after the workout (the application's global set).
    std::function<void(Reactive::AnyCancellable)> keepSubscription;
    /// The time now, for the rider's age; the system clock when empty.
    std::function<Foundation::Date()> now;
};

/// Why a workout container could not be made.
struct InGameContainerError {
    std::string message;
};

/// The dependency container of one workout: it holds the class, the rider, the devices and the
/// background context, and builds every object the ride needs (the class video, the three data
/// fields, the block, device, activity, calories and compliance controllers, the session view
/// model and the activity use cases), some once and some fresh on every call. It decides once,
/// at the first ask, whether the class is scored on power or heart rate. The objects it builds
/// do not refer back to it; `stop` releases what it keeps, in a fixed order, so the workout's
/// objects go once the screens drop them.
/// Own it through a `std::shared_ptr`.
/// Thread contract: main thread only (the class is re-read on the background context's queue,
/// waited for).
class InGameContainer final : public std::enable_shared_from_this<InGameContainer> {
    struct Token {};

public:
    /// Refused when the environment lacks the main queue, the class, the rider, the devices or
    /// the background context, or when the class has no training block to ride.
    [[nodiscard]] static std::expected<std::shared_ptr<InGameContainer>, InGameContainerError>
    make(InGameEnvironment environment);
    InGameContainer(Token, InGameEnvironment environment, std::vector<InfoBlockValue> blocks,
                    VexloContainer::Uuid classUuid);
    ~InGameContainer();
    InGameContainer(const InGameContainer&) = delete;
    InGameContainer& operator=(const InGameContainer&) = delete;

    /// Same class (identifier).
    friend bool operator==(const InGameContainer& lhs, const InGameContainer& rhs)
    {
        return lhs.m_classUuid == rhs.m_classUuid;
    }
    [[nodiscard]] std::size_t hash() const;

    [[nodiscard]] const std::shared_ptr<VexloContainer::MediaItem>& mediaItem() const { return m_env.mediaItem; }
    [[nodiscard]] const VexloAnalytics::AnalyticsProperties& analytics() const { return m_env.analytics; }
    [[nodiscard]] const std::shared_ptr<VexloContainer::User>& user() const { return m_env.user; }
    [[nodiscard]] const std::shared_ptr<VexloConnDevice::DeviceManager>& deviceManager() const
    {
        return m_env.deviceManager;
    }
    [[nodiscard]] const std::shared_ptr<VexloContainer::ObjectContext>& backgroundContext() const
    {
        return m_env.backgroundContext;
    }
    [[nodiscard]] std::shared_ptr<VexloDomain::WeekMinutesService> weekMinutesService() const
    {
        return m_env.weekMinutesService.lock();
    }
    [[nodiscard]] VexloUseCases::ManagerStates* managerStates() const { return m_env.managerStates; }
    [[nodiscard]] VexloAnalytics::ManagerAnalyticsService* managerAnalyticsService() const
    {
        return m_env.analyticsService;
    }
    /// The class's training blocks in stored order (copied when the container was made).
    [[nodiscard]] const std::vector<InfoBlockValue>& blocks() const { return m_blocks; }
    /// The class's length in whole seconds.
    [[nodiscard]] std::int64_t classDurationSeconds() const { return m_classDurationSeconds; }

    /// Power when a power source is connected at the first ask, else power exactly when no
    /// heart-rate source is; never decided again.
    [[nodiscard]] bool isPowerTraining();

    /// The class video's controller, built once; none after `stop` (and for a class without a
    /// video address, which the player refuses).
    [[nodiscard]] std::shared_ptr<PlayerController> getPlayerController();
    /// The ride's session, built once; none after `stop`.
    [[nodiscard]] std::shared_ptr<InGameViewModel> getViewModel();

    // Kept: built at the first call, the same object afterwards.
    [[nodiscard]] std::shared_ptr<CadenceDataField> makeCadenceDataField();
    [[nodiscard]] std::shared_ptr<PowerDataField> makePowerDataField();
    [[nodiscard]] std::shared_ptr<HeartRateDataField> makeHeartRateDataField();
    [[nodiscard]] std::shared_ptr<ActivityInGameController> makeActivityInGameController();
    /// The ride's view of the device manager (shared by the session and the trainer control).
    [[nodiscard]] std::shared_ptr<RideDeviceManager> rideDevices();

    // Fresh on every call.
    [[nodiscard]] std::shared_ptr<InfoBlockController> makeInfoBlockController();
    [[nodiscard]] std::shared_ptr<InGameDeviceController> makeInGameDeviceController();
    [[nodiscard]] std::shared_ptr<CaloriesController> makeCaloriesController();
    [[nodiscard]] std::shared_ptr<ComplianceController> makeComplianceController();
    [[nodiscard]] std::shared_ptr<VexloUseCases::CreateLocalActivityUseCase> makeCreateLocalActivityUseCase();
    /// None without a store provider or the state registry.
    [[nodiscard]] std::shared_ptr<VexloUseCases::DeleteLocalActivityUseCase> makeDeleteLocalActivityUseCase();
    /// None while the rider's REST provider cannot be built (signed out, no tokens).
    [[nodiscard]] std::shared_ptr<VexloUseCases::UploadActivityUseCase> makeUploadActivityUseCase();

    /// Stops the data fields (power, cadence, heart rate) and releases the view model, the
    /// fields, the video controller (for good) and the activity recorder. The player, the view
    /// model and the recorder themselves are not stopped.
    void stop();
    [[nodiscard]] bool isStopped() const { return m_stopped; }

    /// The stored gender: 1 is female, anything else male.
    [[nodiscard]] static CaloriesController::Gender genderOf(std::int64_t stored);
    /// Whole kilograms of a weight in grams (72 999 g is 72 kg).
    [[nodiscard]] static float wholeKilograms(std::int64_t grams);

private:
    [[nodiscard]] Dispatch::Scheduler& main() const { return *m_env.platform.main; }
    [[nodiscard]] int riderAge() const;

    InGameEnvironment m_env;
    std::vector<InfoBlockValue> m_blocks;
    VexloContainer::Uuid m_classUuid;
    std::int64_t m_classDurationSeconds = 0;
    std::optional<bool> m_isPowerTraining;
    bool m_stopped = false;
    std::shared_ptr<PlayerController> m_playerController;
    std::shared_ptr<RideDeviceManager> m_rideDevices;
    std::shared_ptr<ActivityInGameController> m_activityInGameController;
    std::shared_ptr<CadenceDataField> m_cadenceDataField;
    std::shared_ptr<PowerDataField> m_powerDataField;
    std::shared_ptr<HeartRateDataField> m_heartRateDataField;
    std::shared_ptr<InGameViewModel> m_viewModel;
};

} // namespace VexloWorkout

template <>
struct std::hash<VexloWorkout::InGameContainer> {
    std::size_t operator()(const VexloWorkout::InGameContainer& container) const { return container.hash(); }
};
