#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "IBTLEProfile.h"
#include "IDevProfileControllable.h"
#include "TimerManager.h"

namespace VXCommDeviceFramework {

class ANTDevice;

/// Trainer speaking the standard Fitness Machine Service (0x1826) as an indoor bike: reads
/// features, ranges and Indoor Bike Data, takes control through the control point and turns
/// configuration into control-point commands (ERG power, resistance, simulation, inclination,
/// wheel circumference). A refused request for control is retried on the library clock with a
/// doubling delay (0.5 s up to 8 s, at most 10 times in a row). Once the trainer can take
/// commands (control granted and its features known, in either order) the device sends it the
/// items of the control mode in force as it sends changed items: a target chosen while it was
/// being set up was dropped as unsupported (features not read yet) or refused by the trainer
/// (control not granted yet), and a trainer that asked for control again after a reset has
/// forgotten it.
/// Thread contract: incomingBtleMsg on the Bluetooth thread, init and setters on the device timer
/// thread, the retry and the settings of the mode in force on the device timer thread; the retry
/// bookkeeping is shared between them under its own lock, the features, ranges and handshake
/// state are atomics, and scheduled work finds a profile that went away gone.
class DezedozMachine final : public IBTLEProfile, public IDevProfileControllable {
public:
    static constexpr int kMaxControlRetries = 10;
    static constexpr std::chrono::milliseconds kFirstRetryDelay{500};
    static constexpr std::chrono::milliseconds kLongestRetryDelay{8000};

    explicit DezedozMachine(ANTDevice* device);
    ~DezedozMachine() override;
    DezedozMachine(const DezedozMachine&) = delete;
    DezedozMachine& operator=(const DezedozMachine&) = delete;

    /// "Success", "Op code not supported", ... or "Status: <code>".
    [[nodiscard]] static std::string statusName(int result);

    void incomingBtleMsg(const BTLEMsg& msg) override;
    void init() override;
    void setTargetPower(UserConfig* config) override;
    void setBasicResistance(UserConfig* config) override;
    void setAerodynamicCoefficent(UserConfig* config) override { setSimulationParameter(config); }
    void setRollingCoefficent(UserConfig* config) override { setSimulationParameter(config); }
    void setSlope(UserConfig* config) override;
    void setWindSpeed(UserConfig* config) override { setSimulationParameter(config); }
    void setDraftingFactor(UserConfig* config) override { setSimulationParameter(config); }
    void setUserWeight(UserConfig*) override {}
    void setBikeWeigth(UserConfig*) override {}
    void setWheelDiameter(UserConfig* config) override;
    void setGearRatio(UserConfig*) override {}
    void setGearNumber(UserConfig*) override {}
    [[nodiscard]] bool canBtleControlConfig(CommsConfigType config) const override;

    void applySpecificCapabilities();
    void setSimulationParameter(UserConfig* config);

private:
    struct Scheduled;

    void send(int opCode, int a = 0, int b = 0, int c = 0, int d = 0);
    /// Starts the handshake again: clears the refusal count and any pending retry, then asks.
    void requestControl();
    /// Counts a refusal and schedules the next request, unless too many came in a row.
    void controlRefused();
    /// Clears the refusal count and any pending retry (control was granted or is asked anew).
    void resetControlRetry();
    void cancelControlRetryLocked();
    /// On the Bluetooth thread, once control is granted or the features are known: when both
    /// hold, the device sends the items of the mode in force the trainer supports, on its timer
    /// thread.
    void commandsPossible();
    void incomingIndoorBikeData(const BTLEMsg& msg);
    void incomingFeature(const BTLEMsg& msg);
    void incomingControlPoint(const BTLEMsg& msg);
    void incomingStatus(const BTLEMsg& msg);

    ANTDevice* device;
    std::atomic<std::int32_t> minPower = 0;
    std::atomic<std::int32_t> maxPower = 5000;
    std::atomic<std::int32_t> minResistance = 0;
    std::atomic<std::int32_t> maxResistance = 100;
    std::atomic<std::int32_t> minInclination = -10000;
    std::atomic<std::int32_t> maxInclination = 10000;
    std::atomic<bool> inclinationTargetSupported = false;
    std::atomic<bool> resistanceTargetSupported = false;
    std::atomic<bool> powerTargetSupported = false;
    std::atomic<bool> simulationSupported = false;
    std::atomic<bool> wheelCircumferenceSupported = false;
    std::atomic<bool> m_featuresKnown = false;
    std::atomic<bool> m_controlGranted = false; ///< since the last request for control

    std::mutex m_controlMutex; // guards the two members below
    int m_refusals = 0;
    std::optional<TimerId> m_retryTimer;
    std::shared_ptr<Scheduled> m_scheduled;
};

} // namespace VXCommDeviceFramework
