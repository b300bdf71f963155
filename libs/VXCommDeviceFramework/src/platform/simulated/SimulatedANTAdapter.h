#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "ANTMsg.h"
#include "IANTAdapter.h"
#include "SimulatedAntDevice.h"
#include "TimerManager.h"
#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework {

/// The simulated ANT radio: answers the stack the way a radio does (start-up and capabilities
/// messages, channel responses and events, broadcast data with the extended channel-id data) and
/// carries the broadcasts of its virtual ANT devices, all on the clock it is given. Channels hear
/// a device only when the key loaded for their network equals the test key of the device's
/// network (the ANT+ one unless the device says otherwise) and their RF is the device's; wildcard
/// channels hear every device that has no channel of its own.
/// Thread contract: every member may be called from any thread; the stack is called only on the
/// radio's queue thread, without the radio's lock held.
class SimulatedANTAdapter final : public IANTAdapter {
public:
    struct Options {
        int channels = 8;
        int networks = 8;
        /// Between two broadcasts of one device.
        std::chrono::milliseconds messagePeriod{250};
    };

    SimulatedANTAdapter(std::shared_ptr<Clock> clock, std::vector<std::shared_ptr<SimulatedAntDevice>> devices,
                        Options options);
    SimulatedANTAdapter(std::shared_ptr<Clock> clock, std::vector<std::shared_ptr<SimulatedAntDevice>> devices);
    ~SimulatedANTAdapter() override;
    SimulatedANTAdapter(const SimulatedANTAdapter&) = delete;
    SimulatedANTAdapter& operator=(const SimulatedANTAdapter&) = delete;

    /// The radio's own test keys (its devices use them).
    [[nodiscard]] static AntNetworkKeys testNetworkKeys();

    // IANTAdapter
    [[nodiscard]] bool isAvailable() const override { return true; }
    void start(IANT& stack) override;
    void attach(IANT& stack) override;
    void startScan() override {}
    /// A radio leaving search mode closes its wildcard channels.
    void stopScan() override;
    void run() override {}
    /// Ends the queue thread: no answer or broadcast reaches the stack afterwards.
    void stop() override { m_queue.shutdown(); }
    [[nodiscard]] int maxChannels() const override { return m_options.channels; }
    [[nodiscard]] int maxNetworks() const override { return m_options.networks; }
    void setNetworkKey(int network, int number, const AntNetworkKeys::Key& key) override;
    void openChannel(int channel, int number, int rf, int period, int deviceType, int deviceNumber,
                     int transmissionType) override;
    void closeChannel(int channel, int deviceNumber, int deviceType) override;
    void sendMsg(const ANTMsg& message) override;
    void startFirmwareUpdate(bool, const std::vector<std::uint8_t>&, int, int, int) override {}
    void adapterReady() override {}
    void setCapabilities(int, int) override {}
    [[nodiscard]] int channelRf(int channel) const override;
    [[nodiscard]] int channelDeviceNumber(int channel) const override;
    void setChannelOpen(int channel, bool open) override;
    [[nodiscard]] int scanError() const override { return 2; }
    [[nodiscard]] AntNetworkKeys fallbackNetworkKeys() const override { return testNetworkKeys(); }

    // Controls for tests and tools
    /// The next opening of `channel` is refused.
    void refuseOpen(int channel);
    /// The radio closes `channel` by itself (channel event 0x07).
    void dropChannel(int channel);
    /// The radio goes away (adapter disconnected) or comes back (a fresh start-up).
    void unplug();
    void plug();
    /// The radio's queue: every answer and broadcast leaves from its thread.
    [[nodiscard]] TimerManager& queue() { return m_queue; }
    [[nodiscard]] std::vector<std::shared_ptr<SimulatedAntDevice>> devices() const { return m_devices; }
    /// Whether the stack has marked `channel` open.
    [[nodiscard]] bool isChannelOpen(int channel) const;

private:
    struct Channel {
        bool active = false; // opened by the stack and not closed since
        bool open = false;   // as the stack reported it
        int number = -1;
        int rf = 0;
        int deviceType = 0;
        int deviceNumber = 0;
    };

    void post(std::function<void(IANT&)> call);
    void respond(int channel, int command, int code);
    void channelEvent(int channel, int event);
    void startUp();
    void tick();
    [[nodiscard]] bool hearsLocked(const Channel& channel, const SimulatedAntDevice& device) const;

    const Options m_options;
    const std::vector<std::shared_ptr<SimulatedAntDevice>> m_devices;
    const AntNetworkKeys::Key m_deviceKey; // the ANT+ key its devices use
    mutable std::mutex m_mutex;            // guards the members below
    IANT* m_stack = nullptr;
    bool m_plugged = true;
    std::map<int, AntNetworkKeys::Key> m_loadedKeys; // by network number
    std::map<int, Channel> m_channels;
    std::set<int> m_refused;
    Clock::time_point m_nextTick{};
    TimerManager m_queue; // last: its thread starts once everything above exists
};

/// The standard set of virtual ANT+ devices: heart-rate strap (number 0x1A01, 140 bpm +-2), power
/// meter (0x1A02, 200 W +-10 at 90 rpm), speed/cadence sensor (0x1A03, 8.3 m/s, 90 rpm), FE-C
/// trainer (0x1A04, free ride at 200 W until told otherwise) and, on the maker's private network,
/// the maker's Corsa trainer (0x1A05); noise from `seed`.
[[nodiscard]] std::vector<std::shared_ptr<SimulatedAntDevice>> makeStandardAntDevices(std::uint32_t seed = 1);

/// The simulated radio with the standard set on `clock` (null: the steady clock).
[[nodiscard]] std::unique_ptr<IANTAdapter> makeSimulatedANTAdapter(std::shared_ptr<Clock> clock = nullptr);

} // namespace VXCommDeviceFramework
