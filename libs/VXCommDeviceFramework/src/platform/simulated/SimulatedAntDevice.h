#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

#include <VXCommDeviceFramework/AntNetworkKeys.h>
#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework {

class ANTMsg;

/// One virtual ANT+ device around the simulated ANT radio: what it broadcasts (8 data bytes per
/// message period) and what it does with the acknowledged data the radio sends it.
/// Thread contract: called on the radio's queue thread; tests may read it from any thread (each
/// device guards its state with `mutex()`).
class SimulatedAntDevice {
public:
    using Page = std::array<std::uint8_t, 8>;
    /// The manufacturer id the virtual devices report (ANT+ "development").
    static constexpr int kManufacturer = 255;

    /// The ANT+ RF channel.
    static constexpr int kAntPlusRf = 57;

    /// On the ANT+ network (the radio's test key of it, RF 57).
    SimulatedAntDevice(int deviceNumber, int deviceType) : SimulatedAntDevice(deviceNumber, deviceType, {}, kAntPlusRf)
    {}
    /// On another network: only channels with `networkKey` loaded, on `rf`, hear it.
    SimulatedAntDevice(int deviceNumber, int deviceType, std::optional<AntNetworkKeys::Key> networkKey, int rf)
        : m_deviceNumber(deviceNumber), m_deviceType(deviceType), m_networkKey(networkKey), m_rf(rf)
    {}
    virtual ~SimulatedAntDevice() = default;
    SimulatedAntDevice(const SimulatedAntDevice&) = delete;
    SimulatedAntDevice& operator=(const SimulatedAntDevice&) = delete;

    [[nodiscard]] int deviceNumber() const { return m_deviceNumber; }
    [[nodiscard]] int deviceType() const { return m_deviceType; }
    /// The key of its network; nothing: the radio's ANT+ key.
    [[nodiscard]] const std::optional<AntNetworkKeys::Key>& networkKey() const { return m_networkKey; }
    [[nodiscard]] int rf() const { return m_rf; }
    /// The next broadcast, at `now`.
    Page nextPage(Clock::time_point now)
    {
        std::lock_guard guard(m_mutex);
        return page(now, m_sent++);
    }
    /// Acknowledged data from the radio.
    void receive(const ANTMsg& msg)
    {
        std::lock_guard guard(m_mutex);
        handle(msg);
    }

protected:
    /// Broadcast number `count` (from 0), under the device's mutex.
    virtual Page page(Clock::time_point now, std::uint64_t count) = 0;
    virtual void handle(const ANTMsg&) {}
    /// Common page 80 (manufacturer information).
    [[nodiscard]] static Page manufacturerPage(int model)
    {
        return {0x50,
                0xFF,
                0xFF,
                0x01,
                static_cast<std::uint8_t>(kManufacturer & 0xFF),
                static_cast<std::uint8_t>(kManufacturer >> 8),
                static_cast<std::uint8_t>(model & 0xFF),
                static_cast<std::uint8_t>(model >> 8)};
    }
    std::mutex& mutex() const { return m_mutex; }

private:
    const int m_deviceNumber;
    const int m_deviceType;
    const std::optional<AntNetworkKeys::Key> m_networkKey;
    const int m_rf;
    mutable std::mutex m_mutex;
    std::uint64_t m_sent = 0; // guarded by m_mutex
};

} // namespace VXCommDeviceFramework
