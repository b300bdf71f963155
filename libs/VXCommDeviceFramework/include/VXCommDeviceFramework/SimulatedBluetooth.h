#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <VXCommDeviceFramework/Clock.h>
#include <VXCommDeviceFramework/SimulatedPeripheralIds.h>
#include <VXCommDeviceFramework/VXCommDeviceFrameworkExport.h>
#include <VXCommDeviceFramework/VXCommDeviceOptions.h>

namespace VXCommDeviceFramework {

/// The simulated radios on one clock: a Bluetooth LE central with the standard virtual
/// peripherals in range (SimulatedPeripheralIds) and, when asked for, an ANT radio with the
/// standard ANT+ devices. A facade built from options that `configure` filled talks to them
/// instead of the machine's radios, and runs on the same clock, so a VirtualClock drives the
/// library and its peripherals together (tests, tools, a headless ride).
/// Thread contract: every member may be called from any thread; the radios report on threads of
/// their own, driven by the clock.
class VXCOMMDEVICEFRAMEWORK_EXPORT SimulatedBluetooth {
public:
    /// How a peripheral answers a connection request.
    enum class ConnectBehaviour { accept, refuse, ignore };

    struct Options {
        /// The Bluetooth LE radio starts powered on.
        bool poweredOn = true;
        /// The facade also gets the simulated ANT radio.
        bool ant = true;
        /// Seed of the peripherals' noise.
        std::uint32_t seed = 1;
    };

    /// Radios on `clock` (null: the steady clock).
    [[nodiscard]] static std::shared_ptr<SimulatedBluetooth> create(std::shared_ptr<Clock> clock, Options options);
    [[nodiscard]] static std::shared_ptr<SimulatedBluetooth> create(std::shared_ptr<Clock> clock);
    ~SimulatedBluetooth();
    SimulatedBluetooth(const SimulatedBluetooth&) = delete;
    SimulatedBluetooth& operator=(const SimulatedBluetooth&) = delete;

    /// Points `options` at these radios and their clock (`clock` and `makeOsWrapper`); the other
    /// members are left as they are.
    void configure(VXCommDeviceOptions& options) const;
    [[nodiscard]] const std::shared_ptr<Clock>& clock() const;

    // Controls, as a rider or the world would act.
    /// Puts one more heart-rate strap in range, advertising `name` as given (any bytes, as a
    /// device may send them) at `rssi` dBm; it reads about 120 bpm.
    void addHeartRateStrap(const std::string& identifier, const std::string& name, int rssi = -70);
    /// Power off drops every Bluetooth LE link and ends every scan; both are reported.
    void setPoweredOn(bool on);
    [[nodiscard]] bool isPoweredOn() const;
    /// Ends the link of a connected (or connecting) peripheral as a lost link; false when none.
    bool dropLink(const std::string& identifier);
    [[nodiscard]] bool isConnected(const std::string& identifier) const;
    void setConnectBehaviour(const std::string& identifier, ConnectBehaviour behaviour);
    /// The target power (W) the Fitness Machine trainer `identifier` holds in ERG mode; nothing
    /// for another peripheral or outside ERG mode.
    [[nodiscard]] std::optional<double> targetPower(const std::string& identifier) const;

    /// For a virtual clock: returns once every report of the radios due at the clock's current
    /// time has been delivered (false when that takes longer than `bound` of real time).
    [[nodiscard]] bool quiesce(std::chrono::milliseconds bound = std::chrono::seconds{20});
    /// The radios stop reporting for good; after it returns no report is under way. A program
    /// calls it before it lets the facade go, so nothing reports into a facade being destroyed.
    void shutdown();

    struct Impl; ///< the radios; opaque

private:
    explicit SimulatedBluetooth(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> m_impl; // shared with the facades configured to use these radios
};

} // namespace VXCommDeviceFramework
