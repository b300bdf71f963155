#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Analytics/AnalyticsValue.h"
#include "Dispatch/Scheduler.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/Never.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloContainer/ObjectID.h"
#include "Workout/ActivityInGame.h"
#include "Workout/CaloriesController.h"
#include "Workout/ComplianceController.h"
#include "Workout/FinishInGameUseCase.h"
#include "Workout/InGameControlTimer.h"
#include "Workout/InGameDeviceController.h"
#include "Workout/InfoBlockController.h"
#include "Workout/PlayerController.h"
#include "Workout/RideDevices.h"
#include "Workout/SecondRecorder.h"
#include "Workout/SleepController.h"

namespace VexloPlayer {
class Player;
}

namespace VexloWorkout {

/// Everything one ride's session is built over; the per-workout container supplies it.
struct InGameSessionParts {
    /// The class video.
    std::shared_ptr<PlayerController> playerController;
    /// The class's length in whole seconds.
    std::int64_t classDurationSeconds = 0;
    std::shared_ptr<ComplianceController> complianceController;
    std::shared_ptr<RideDevices> devices;
    std::shared_ptr<InfoBlockController> infoblocksController;
    std::shared_ptr<ActivityInGame> activityController;
    std::shared_ptr<InGameDeviceController> inGameDeviceController;
    std::shared_ptr<CaloriesController> caloriesController;
    std::shared_ptr<SleepController> sleepController;
    /// Adds the ride's seconds to the week's minutes; empty when that service has gone.
    std::function<void(std::int64_t)> addWorkoutSeconds;
    /// The in-game screen event's properties: one value once the class's instructor is found,
    /// none (the publisher just finishes) when there is no instructor or the fetch fails. Empty
    /// without analytics.
    std::function<Reactive::AnyPublisher<VexloAnalytics::AnalyticsProperties, Reactive::Never>()> inGameViewProperties;
    /// Sends the in-game screen event; empty without analytics.
    std::function<void(const VexloAnalytics::AnalyticsProperties&)> showInGame;
};

/// One ride, from showing the ride screen to the saved or discarded activity: its clock, the
/// live wiring of devices, blocks, trainer and scoring (16 subscriptions made at construction,
/// in order), one recorded sample per workout second, play and pause, the head-up values and the
/// end. Showing the screen twice starts recording once; the first end request wins; a failed save
/// is reported in `saveFailure` alone: neither shown as saved nor as an unsaved end, and the ride
/// is not deleted, so what its 10 s saves stored stays for a later upload.
/// Own it through a `std::shared_ptr` (its subscriptions and deferred work hold it weakly).
/// Thread contract: main thread only; deferred work runs on `main`.
class InGameViewModel final : public std::enable_shared_from_this<InGameViewModel> {
public:
    [[nodiscard]] static std::shared_ptr<InGameViewModel> make(Dispatch::Scheduler& main, InGameSessionParts parts);
    ~InGameViewModel();
    InGameViewModel(const InGameViewModel&) = delete;
    InGameViewModel& operator=(const InGameViewModel&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<bool> showAlertClose{objectWillChange, false};
    Reactive::Published<bool> isPlaying{objectWillChange, false};
    Reactive::Published<bool> presentationPointsAnimation{objectWillChange, false};
    Reactive::Published<bool> finishedEndProcess{objectWillChange, false};
    /// The saved activity, set once a saved ride has been stored.
    Reactive::Published<std::optional<VexloContainer::ObjectID>> activityResume{objectWillChange, std::nullopt};
    /// Why the final save failed; the ride has then ended, and the screen reports it before closing.
    Reactive::Published<std::optional<std::string>> saveFailure{objectWillChange, std::nullopt};
    /// Metres a second.
    Reactive::Published<double> speed{objectWillChange, 0.0};
    Reactive::Published<int> currentGear{objectWillChange, 1};
    Reactive::Published<bool> isAUTOActivated{objectWillChange, true};
    Reactive::Published<std::string> countDownStr{objectWillChange, "--:--"};
    /// The debug overlay's maximum wattage, its own to read and edit: the gears take
    /// `VirtualGears::resistanceMaximumWatts` whatever it holds.
    Reactive::Published<int> maxWatts{objectWillChange, 1200};

    static constexpr int minGear = 1;
    static constexpr int maxGear = 20;

    /// Once, when the ride screen is first shown: sends the in-game screen event (once the
    /// instructor is found), starts the clock and the recording, keeps the display awake. Later
    /// calls do nothing.
    void onAppear();
    /// Applies the rider's answer to the end question on a later main-queue turn.
    void handleFinishState(FinishInGameState state);
    /// Lets the display sleep again.
    void enableDisplaySleep();

    // Head-up values.
    [[nodiscard]] bool isPowerTraining() const { return m_compliance->isPowerTraining(); }
    [[nodiscard]] bool isHeartRateConnected() const { return m_devices->devices().heartRateConnected; }
    [[nodiscard]] bool isPowerConnected() const { return m_devices->devices().powerConnected; }
    [[nodiscard]] bool isSpeedAvailable() const { return m_devices->devices().speedAvailable; }
    [[nodiscard]] std::optional<double> distance() const { return m_activity->distance(); }
    [[nodiscard]] double calories() const { return m_calories->sum(); }
    [[nodiscard]] float heartRate() const { return m_compliance->heartRateDataField()->currentValue.get(); }
    /// The total points, rounded halves away from zero.
    [[nodiscard]] std::int64_t points() const;
    [[nodiscard]] float intensityPoints() const { return m_compliance->intensityPoints.get(); }
    [[nodiscard]] float cadencePoints() const { return m_compliance->cadencePoints.get(); }
    /// The power field's value in watts.
    [[nodiscard]] float power() const;
    [[nodiscard]] bool isManualGearEnabled() const { return m_deviceController->isManualGearEnabled(); }
    [[nodiscard]] std::shared_ptr<DataField> cadenceDataField() const { return m_compliance->cadenceDataField(); }
    [[nodiscard]] std::shared_ptr<DataField> intensityDataField() const { return m_compliance->intensityDataField(); }
    [[nodiscard]] const InfoBlockValue& currentBlock() const { return m_currentBlock; }
    [[nodiscard]] std::int64_t currentTime() const { return m_clock->currentTime.get(); }
    [[nodiscard]] std::int64_t classDuration() const { return m_classDurationSeconds; }
    /// Whole seconds since the current block started.
    [[nodiscard]] std::int64_t blockElapsedTime() const;
    [[nodiscard]] Reactive::AnyPublisher<std::int64_t, Reactive::Never> currentTimePublisher() const
    {
        return m_clock->currentTime.publisher();
    }
    [[nodiscard]] const std::shared_ptr<PlayerController>& playerController() const { return m_playerController; }
    /// The block timeline and the trainer control the session runs on (the screen shows the same).
    [[nodiscard]] const std::shared_ptr<InfoBlockController>& infoblocksController() const { return m_blocks; }
    [[nodiscard]] const std::shared_ptr<InGameDeviceController>& inGameDeviceController() const
    {
        return m_deviceController;
    }
    [[nodiscard]] bool isVideoCompleted() const { return m_playerController->isCompleted.get(); }
    [[nodiscard]] InGameControlTimer& clock() { return *m_clock; }
    [[nodiscard]] bool hasEnded() const { return m_ending; }

private:
    InGameViewModel(Dispatch::Scheduler& main, InGameSessionParts parts);
    void setupSubscribers();
    void trackInGameView();
    void subscribeTrainerControl();
    void subscribeDeviceValues();
    void startClock();
    void play();
    void pause();
    void recordSecond(std::int64_t second);
    void updateCalories();
    void finish(bool save);
    void endSession(bool save);
    void saveActivity();
    void stopAll();
    [[nodiscard]] float userFTP() const;
    [[nodiscard]] std::optional<float> measuredWatts() const;

    Dispatch::Scheduler& m_main;
    std::shared_ptr<PlayerController> m_playerController;
    std::shared_ptr<VexloPlayer::Player> m_player;
    std::int64_t m_classDurationSeconds;
    std::shared_ptr<ComplianceController> m_compliance;
    std::shared_ptr<RideDevices> m_devices;
    std::shared_ptr<InfoBlockController> m_blocks;
    std::shared_ptr<ActivityInGame> m_activity;
    std::shared_ptr<InGameDeviceController> m_deviceController;
    std::shared_ptr<CaloriesController> m_calories;
    std::shared_ptr<SleepController> m_sleep;
    std::function<void(std::int64_t)> m_addWorkoutSeconds;
    std::function<Reactive::AnyPublisher<VexloAnalytics::AnalyticsProperties, Reactive::Never>()>
        m_inGameViewProperties;
    std::function<void(const VexloAnalytics::AnalyticsProperties&)> m_showInGame;
    std::shared_ptr<InGameControlTimer> m_clock;
    InfoBlockValue m_currentBlock;
    SecondRecorder m_recorder;
    std::optional<float> m_lastWatts;
    bool m_appeared = false;
    bool m_ending = false;
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloWorkout
