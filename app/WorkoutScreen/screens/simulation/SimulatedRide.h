#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dispatch/CancellationToken.h"
#include "Dispatch/Scheduler.h"
#include "InGameScreenModel.h"
#include "Reactive/CurrentValueSubject.h"
#include "VexloPlayer/MediaPlatform.h"
#include "Workout/InGameViewModel.h"

namespace VexloWorkoutScreen {

/// Devices whose values a simulated rider sends.
class SimulatedRideDevices final : public VexloWorkout::RideDevices {
public:
    Reactive::AnyPublisher<std::optional<float>, Reactive::Never> powerPublisher() const override { return power; }
    Reactive::AnyPublisher<std::optional<float>, Reactive::Never> cadencePublisher() const override { return cadence; }
    Reactive::AnyPublisher<VexloWorkout::RideDeviceSet, Reactive::Never> devicesPublisher() const override
    {
        return set;
    }
    VexloWorkout::RideDeviceSet devices() const override { return set.value(); }
    Reactive::AnyPublisher<double, Reactive::Never> speedPublisher() const override { return speed; }

    Reactive::CurrentValueSubject<std::optional<float>, Reactive::Never> power{std::nullopt};
    Reactive::CurrentValueSubject<std::optional<float>, Reactive::Never> cadence{std::nullopt};
    Reactive::CurrentValueSubject<VexloWorkout::RideDeviceSet, Reactive::Never> set{VexloWorkout::RideDeviceSet{}};
    Reactive::CurrentValueSubject<double, Reactive::Never> speed{0.0};
};

/// A recorder that keeps the ride in memory: the samples, the distance, and the end's answer.
class InMemoryActivity final : public VexloWorkout::ActivityInGame {
public:
    void addSample(std::int32_t power, std::int32_t cadence, double speed, std::int32_t heartRate,
                   std::int64_t timeMiliseconds, double caloriesOfSecond, std::int64_t intensityPoints,
                   std::int64_t cadencePoints, double totalCalories) override;
    void finish(std::int64_t intensityPoints, std::int64_t cadencePoints, std::int64_t elapsedSeconds,
                double lastCalories, double totalCalories, Completion completion) override;
    void discard() override { ++discards; }
    void stopTimer() override {}
    [[nodiscard]] int averageHeartRate() const override;
    [[nodiscard]] std::optional<double> distance() const override { return m_distance; }

    std::vector<std::int32_t> heartRates;
    int finishes = 0;
    int discards = 0;
    std::int64_t finishedSeconds = -1;
    /// What the end answers.
    Result result = VexloContainer::ObjectID{.row = 1};

private:
    std::optional<double> m_distance;
};

/// A whole ride without hardware or store: the session over a simulated rider (power near the
/// block's target, cadence, heart rate and speed changing every second), a trainer that takes its
/// targets, and an in-memory recorder. For the screen's preview and its tests.
/// Thread contract: main thread; its rider and the session run on `main`.
class SimulatedRide {
public:
    struct Options {
        std::shared_ptr<VexloPlayer::MediaPlatform> platform;
        std::string videoUrl = "http://127.0.0.1/class.mp4";
        std::int64_t classSeconds = 120;
        std::vector<VexloWorkout::InfoBlockValue> blocks;
        bool isPowerTraining = true;
        float ftp = 250;
        std::int16_t fcMax = 190;
        /// The screen the video layer fills.
        VexloPlayer::Rect screenFrame{0, 0, 1600, 900};
    };

    SimulatedRide(Dispatch::Scheduler& main, Options options);
    ~SimulatedRide();
    SimulatedRide(const SimulatedRide&) = delete;
    SimulatedRide& operator=(const SimulatedRide&) = delete;

    /// The trainer, strap and cadence sensor start reporting, once a second.
    void startRider();
    /// Every device away, or back.
    void setDevicesConnected(bool connected);
    [[nodiscard]] InGameScreenParts screenParts(std::shared_ptr<WorkoutHandBack> handBack,
                                                StyleIngameComponents style = StyleIngameComponents::big) const;

    [[nodiscard]] const std::shared_ptr<VexloWorkout::InGameViewModel>& viewModel() const { return m_viewModel; }
    [[nodiscard]] const std::shared_ptr<SimulatedRideDevices>& devices() const { return m_devices; }
    [[nodiscard]] const std::shared_ptr<InMemoryActivity>& activity() const { return m_activity; }
    [[nodiscard]] const std::shared_ptr<VexloWorkout::InGameDeviceController>& deviceController() const
    {
        return m_deviceController;
    }
    [[nodiscard]] const std::shared_ptr<VexloWorkout::InfoBlockController>& blocks() const { return m_blocks; }
    [[nodiscard]] const std::shared_ptr<VexloWorkout::PlayerController>& playerController() const
    {
        return m_playerController;
    }

    /// The class used by the preview: 0:00-0:15 warm-up, 0:16-0:30 a harder block, 0:31 on easy.
    static std::vector<VexloWorkout::InfoBlockValue> sampleBlocks(std::int64_t classSeconds);

private:
    void step();

    Dispatch::Scheduler& m_main;
    Options m_options;
    std::shared_ptr<SimulatedRideDevices> m_devices = std::make_shared<SimulatedRideDevices>();
    std::shared_ptr<InMemoryActivity> m_activity = std::make_shared<InMemoryActivity>();
    std::shared_ptr<VexloWorkout::PlayerController> m_playerController;
    std::shared_ptr<VexloWorkout::InfoBlockController> m_blocks;
    std::shared_ptr<VexloWorkout::InGameDeviceController> m_deviceController;
    std::shared_ptr<VexloWorkout::InGameViewModel> m_viewModel;
    std::optional<Dispatch::CancellationToken> m_rider;
    std::int64_t m_step = 0;
    bool m_connected = true;
};

} // namespace VexloWorkoutScreen
