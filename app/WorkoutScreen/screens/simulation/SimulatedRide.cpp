/*
 * Assembles a playable workout session from simulated parts and feeds it made-up sensor readings.
 * The constructor wires player, info blocks, data fields, trainer and recorder into one view
 * model, and screenParts hands those same objects to the screen. After startRider, step publishes
 * power, cadence, heart rate and speed through the subjects in m_devices, one round per second.
 * setDevicesConnected shares m_connected with step, so a disconnected ride keeps its timer running
 * but sends no readings.
 */
#include "SimulatedRide.h"

#include <chrono>
#include <cmath>
#include <numeric>

#include "Workout/CadenceDataField.h"
#include "Workout/CaloriesController.h"
#include "Workout/ComplianceController.h"
#include "Workout/HeartRateDataField.h"
#include "Workout/InfoBlockFigures.h"
#include "Workout/PowerDataField.h"
#include "Workout/SleepController.h"
#include "Workout/TrainerControl.h"

namespace VexloWorkoutScreen {
namespace {

using namespace std::chrono_literals;

/// A smart trainer that takes every target.
class SimulatedTrainer final : public VexloWorkout::TrainerControl {
public:
    std::optional<PowerSource> powerSource() const override { return PowerSource::trainer; }
    bool supportsTargetPower() const override { return true; }
    bool supportsBasicResistance() const override { return true; }
    bool isControllable() const override { return true; }
    void setTargetPower(float watts) override { targetWatts = watts; }
    void setBasicResistance(float) override {}

    float targetWatts = 0;
};

/// The preview keeps no display awake.
class NoInhibitor final : public VexloWorkout::DisplaySleepInhibitor {
public:
    void inhibit(const std::string&) override {}
    void uninhibit() override {}
};

} // namespace

// Speed is added unscaled, so the sum is a distance only when samples come one second apart:
// speeds of 7.5 and 8.0 give 15.5. The distance stays empty until the first sample.
void InMemoryActivity::addSample(std::int32_t, std::int32_t, double speed, std::int32_t heartRate, std::int64_t, double,
                                 std::int64_t, std::int64_t, double)
{
    heartRates.push_back(heartRate);
    m_distance = m_distance.value_or(0.0) + speed;
}

// The completion runs before this returns, with whatever result holds at that moment, so a test
// that wants another answer must set it first. The counters are already updated when the callback
// runs.
void InMemoryActivity::finish(std::int64_t, std::int64_t, std::int64_t elapsedSeconds, double, double,
                              Completion completion)
{
    ++finishes;
    finishedSeconds = elapsedSeconds;
    completion(result);
}

int InMemoryActivity::averageHeartRate() const
{
    // Without samples the division below would be by zero.
    if (heartRates.empty()) {
        return 0;
    }
    // The sum is kept in 64 bits and the signed divisor keeps the division signed. The fraction is
    // dropped: 120 and 125 average 122.
    return static_cast<int>(std::accumulate(heartRates.begin(), heartRates.end(), std::int64_t{0}) /
                            static_cast<std::int64_t>(heartRates.size()));
}

// The first two blocks have fixed times and the third runs to the class's end, so classSeconds has
// to exceed 31 for that block to have a length.
std::vector<VexloWorkout::InfoBlockValue> SimulatedRide::sampleBlocks(std::int64_t classSeconds)
{
    const auto end = static_cast<float>(classSeconds);
    return {
        VexloWorkout::InfoBlockValue({.zoneValue = 1,
                                      .startSeconds = 0,
                                      .endSeconds = 15,
                                      .pulseMin = 60,
                                      .pulseMax = 70,
                                      .powerMin = 60,
                                      .powerMax = 70,
                                      .cadenceMin = 85,
                                      .cadenceMax = 95}),
        VexloWorkout::InfoBlockValue({.zoneValue = 3,
                                      .startSeconds = 16,
                                      .endSeconds = 30,
                                      .pulseMin = 80,
                                      .pulseMax = 90,
                                      .powerMin = 90,
                                      .powerMax = 100,
                                      .cadenceMin = 95,
                                      .cadenceMax = 105}),
        VexloWorkout::InfoBlockValue({.zoneValue = 0,
                                      .startSeconds = 31,
                                      .endSeconds = end,
                                      .pulseMin = 55,
                                      .pulseMax = 65,
                                      .powerMin = 50,
                                      .powerMax = 55,
                                      .cadenceMin = 80,
                                      .cadenceMax = 80}),
    };
}

SimulatedRide::SimulatedRide(Dispatch::Scheduler& main, Options options) : m_main(main), m_options(std::move(options))
{
    // The blocks must be filled before front() below, which is undefined on an empty vector. Read
    // m_options here, not options, which the initialiser list has moved from.
    if (m_options.blocks.empty()) {
        m_options.blocks = sampleBlocks(m_options.classSeconds);
    }
    const auto& first = m_options.blocks.front();
    auto compliance = std::make_shared<VexloWorkout::ComplianceController>(
        main, std::make_shared<VexloWorkout::CadenceDataField>(main, first),
        std::make_shared<VexloWorkout::PowerDataField>(main, first, m_options.ftp),
        std::make_shared<VexloWorkout::HeartRateDataField>(main, first, static_cast<float>(m_options.fcMax)),
        m_options.isPowerTraining, true);
    m_playerController = VexloWorkout::PlayerController::make(main, m_options.platform, m_options.videoUrl, "Class",
                                                              m_options.screenFrame);
    m_blocks =
        VexloWorkout::InfoBlockController::make(main, m_options.blocks, m_options.isPowerTraining, m_options.fcMax);
    m_deviceController =
        std::make_shared<VexloWorkout::InGameDeviceController>(main, std::make_shared<SimulatedTrainer>());
    // The devices count as connected from the start, but there is no heart rate until the rider's
    // first step.
    m_devices->set.send(VexloWorkout::RideDeviceSet{.powerConnected = true,
                                                    .cadenceConnected = true,
                                                    .heartRateConnected = true,
                                                    .speedAvailable = true,
                                                    .heartRate = std::nullopt});
    // What the loading screen does before the ride: the video's end is watched, and the first
    // device list is the one later changes are measured against.
    m_playerController->watchReadiness();
    m_deviceController->reconnectingChanged(false);

    VexloWorkout::InGameSessionParts parts;
    parts.playerController = m_playerController;
    parts.classDurationSeconds = m_options.classSeconds;
    parts.complianceController = compliance;
    parts.devices = m_devices;
    parts.infoblocksController = m_blocks;
    parts.activityController = m_activity;
    parts.inGameDeviceController = m_deviceController;
    parts.caloriesController = std::make_shared<VexloWorkout::CaloriesController>(
        m_options.isPowerTraining, VexloWorkout::CaloriesController::Gender::female, 34, 62.0f);
    parts.sleepController = std::make_shared<VexloWorkout::SleepController>(std::make_shared<NoInhibitor>());
    m_viewModel = VexloWorkout::InGameViewModel::make(main, std::move(parts));
}

SimulatedRide::~SimulatedRide()
{
    // The repeating task holds a bare this, so it has to be cancelled here; otherwise the next
    // second would call step on a destroyed ride.
    if (m_rider) {
        m_rider->cancel();
    }
}

void SimulatedRide::startRider()
{
    // A second timer would double the readings and overwrite the token needed to cancel the first.
    if (m_rider) {
        return;
    }
    step();
    m_rider = m_main.scheduleRepeating(1s, [this] { step(); });
}

void SimulatedRide::setDevicesConnected(bool connected)
{
    if (connected == m_connected) {
        return;
    }
    m_connected = connected;
    m_devices->set.send(VexloWorkout::RideDeviceSet{.powerConnected = connected,
                                                    .cadenceConnected = connected,
                                                    .heartRateConnected = connected,
                                                    .speedAvailable = connected,
                                                    .heartRate = m_devices->set.value().heartRate});
    m_deviceController->reconnectingChanged(!connected);
    // Emptying these keeps the last power and cadence from standing as current. Nothing is
    // restored here on reconnection: the next step supplies new readings, up to a second later.
    if (!connected) {
        m_devices->power.send(std::nullopt);
        m_devices->cadence.send(std::nullopt);
    }
}

void SimulatedRide::step()
{
    // The count moves on while disconnected too, so after a gap the waves resume where the elapsed
    // time puts them.
    ++m_step;
    if (!m_connected) {
        return;
    }
    // A rider who holds the block's target within a few per cent, in a steady rhythm.
    const auto& block = m_blocks->currentBlock.get();
    // One swing takes about nine steps (2π / 0.7); step 1 gives 0.64. Power and speed share this
    // wave and so rise and fall together.
    const double wave = std::sin(static_cast<double>(m_step) * 0.7);
    // Power stays within 6 % of the target: for 200 W, between 188 and 212.
    const float watts =
        VexloWorkout::InfoBlockFigures::targetWatts(block, m_options.ftp) * (1.0f + 0.06f * static_cast<float>(wave));
    // Cadence strays by at most 4 rpm, with a period of about 6.3 steps, so it drifts against the
    // power.
    const float rpm = VexloWorkout::InfoBlockFigures::targetCadence(block) +
                      4.0f * static_cast<float>(std::cos(static_cast<double>(m_step)));
    // Heart rate ignores the block: it moves between 118 and 138, one swing in about 63 steps.
    const float bpm = 128.0f + 10.0f * static_cast<float>(std::sin(static_cast<double>(m_step) * 0.1));
    m_devices->power.send(watts);
    m_devices->cadence.send(rpm);
    // The set is copied and sent back whole, so the connection flags survive a change of heart
    // rate.
    auto set = m_devices->set.value();
    set.heartRate = bpm;
    m_devices->set.send(set);
    m_devices->speed.send(7.5 + 0.8 * wave);
}

InGameScreenParts SimulatedRide::screenParts(std::shared_ptr<WorkoutHandBack> handBack,
                                             StyleIngameComponents style) const
{
    return {.viewModel = m_viewModel,
            .infoblocksController = m_blocks,
            .inGameDeviceController = m_deviceController,
            // A class's shape of steps (seconds and zone levels), for the bottom bar's graph.
            .polyline = "?gEw|A??oKw|A??fEozD??oKw|A??nKozD??wQg^??~Wo}@?",
            .classTitle = "Preview ride",
            .handBack = std::move(handBack),
            .style = style};
}

} // namespace VexloWorkoutScreen
