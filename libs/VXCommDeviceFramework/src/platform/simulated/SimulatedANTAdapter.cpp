/*
 * Plays the radio's side of the conversation with an ANT stack. Calls from the stack change a
 * table of channels under the mutex, and the answers are queued as zero-delay timers, so they
 * arrive later on the queue thread and not inside the call. Once started, a tick that renews
 * itself collects a page from each device that some channel hears and hands it to those channels.
 * One reception rule, `hearsLocked`, serves both these broadcasts and the messages sent to
 * devices; it needs an active channel and a key loaded for its network.
 */
#include "SimulatedANTAdapter.h"

#include <array>

#include "AntCorsaTrainer.h"
#include "AntFecTrainer.h"
#include "AntHeartRateStrap.h"
#include "AntPowerMeter.h"
#include "AntSpeedCadenceSensor.h"
#include "IANT.h"

namespace VXCommDeviceFramework {

namespace {

constexpr int kResponse = 0x40;
constexpr int kStartUp = 0x6F;
constexpr int kCapabilities = 0x54;
constexpr int kResetPowerOn = 0x20;
constexpr int kOpenChannel = 0x4B;
constexpr int kNetworkKey = 0x46;
constexpr int kChannelInWrongState = 0x15;
constexpr int kChannelClosed = 0x07;
constexpr int kTransferCompleted = 0x05;
constexpr int kTransferFailed = 0x06;
constexpr std::uint8_t kChannelIdFlag = 0x80;

ANTMsg received(int id, std::initializer_list<std::uint8_t> bytes)
{
    const std::vector<std::uint8_t> raw(bytes);
    return ANTMsg(id, raw.data(), static_cast<int>(raw.size()));
}

} // namespace

AntNetworkKeys SimulatedANTAdapter::testNetworkKeys()
{
    // The simulator's own values ("VXSIM-A+" and kin); no real network uses them.
    AntNetworkKeys keys;
    keys.antPlus = AntNetworkKeys::Key{0x56, 0x58, 0x53, 0x49, 0x4D, 0x2D, 0x41, 0x2B};
    keys.vexloPrivate = AntNetworkKeys::Key{0x56, 0x58, 0x53, 0x49, 0x4D, 0x2D, 0x56, 0x50};
    keys.vexloPrivateLong = AntNetworkKeys::LongKey{0x56, 0x58, 0x53, 0x49, 0x4D, 0x2D, 0x56, 0x50,
                                                    0x4C, 0x4F, 0x4E, 0x47, 0x4B, 0x45, 0x59, 0x31};
    keys.saris = AntNetworkKeys::Key{0x56, 0x58, 0x53, 0x49, 0x4D, 0x2D, 0x53, 0x52};
    keys.sarisLong = AntNetworkKeys::LongKey{0x56, 0x58, 0x53, 0x49, 0x4D, 0x2D, 0x53, 0x52,
                                             0x4C, 0x4F, 0x4E, 0x47, 0x4B, 0x45, 0x59, 0x32};
    keys.antFs = AntNetworkKeys::Key{0x56, 0x58, 0x53, 0x49, 0x4D, 0x2D, 0x46, 0x53};
    return keys;
}

SimulatedANTAdapter::SimulatedANTAdapter(std::shared_ptr<Clock> clock,
                                         std::vector<std::shared_ptr<SimulatedAntDevice>> devices, Options options)
    : m_options(options), m_devices(std::move(devices)), m_deviceKey(*testNetworkKeys().antPlus),
      m_queue(clock ? std::move(clock) : SteadyClock::shared())
{}

SimulatedANTAdapter::SimulatedANTAdapter(std::shared_ptr<Clock> clock,
                                         std::vector<std::shared_ptr<SimulatedAntDevice>> devices)
    : SimulatedANTAdapter(std::move(clock), std::move(devices), Options{})
{}

SimulatedANTAdapter::~SimulatedANTAdapter()
{
    // Queued callbacks hold a bare `this`, so the queue must end before the members they use go
    // away.
    m_queue.shutdown();
}

// May be called with `m_mutex` held, because the lock below is taken later, on the queue thread.
// The stack is looked up when the timer fires, so a call is dropped if none is attached by then.
// The lock is released before the call so that the stack can call back into the radio without a
// deadlock.
void SimulatedANTAdapter::post(std::function<void(IANT&)> call)
{
    m_queue.addTimer(std::chrono::milliseconds{0}, [this, call = std::move(call)] {
        IANT* stack = nullptr;
        {
            std::lock_guard guard(m_mutex);
            stack = m_stack;
        }
        if (stack != nullptr) {
            call(*stack);
        }
    });
}

// A code of 0 tells the stack that the command was accepted.
void SimulatedANTAdapter::respond(int channel, int command, int code)
{
    const auto msg = received(kResponse, {static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(command),
                                          static_cast<std::uint8_t>(code)});
    post([msg, channel](IANT& stack) { stack.processMsg(msg, channel); });
}

void SimulatedANTAdapter::channelEvent(int channel, int event)
{
    // Events travel in the same message as command responses; the 1 in place of the command id
    // tells them apart.
    respond(channel, 0x01, event);
}

void SimulatedANTAdapter::attach(IANT& stack)
{
    std::lock_guard guard(m_mutex);
    m_stack = &stack;
}

void SimulatedANTAdapter::start(IANT& stack)
{
    {
        std::lock_guard guard(m_mutex);
        m_stack = &stack;
        // Base of the broadcast schedule: each tick adds one period to it. A second call to
        // `start` would add a second chain of ticks.
        m_nextTick = m_queue.clock().now();
    }
    startUp();
    m_queue.addTimer(std::chrono::milliseconds{0}, [this] { tick(); });
}

void SimulatedANTAdapter::startUp()
{
    auto startUp = received(kStartUp, {kResetPowerOn});
    startUp.channel(kResetPowerOn); // the stack reads the reset reason from the channel field
    const auto capabilities = received(kCapabilities, {static_cast<std::uint8_t>(m_options.channels),
                                                       static_cast<std::uint8_t>(m_options.networks), 0, 0, 0, 0});
    post([startUp](IANT& stack) { stack.processMsg(startUp, 0); });
    post([capabilities](IANT& stack) { stack.processMsg(capabilities, 0); });
}

void SimulatedANTAdapter::stopScan()
{
    std::lock_guard guard(m_mutex);
    for (auto& [number, channel] : m_channels) {
        // Device number 0 marks a wildcard channel. Channels bound to a device stay active, and
        // closed entries stay in the table, so their RF can still be read.
        if (channel.active && channel.deviceNumber == 0) {
            channel.active = false;
            channelEvent(number, kChannelClosed);
        }
    }
}

void SimulatedANTAdapter::setNetworkKey(int, int number, const AntNetworkKeys::Key& key)
{
    std::lock_guard guard(m_mutex);
    // Reception looks the key up afresh each time, so a new key also applies to channels already
    // open on this network.
    m_loadedKeys[number] = key;
    respond(0, kNetworkKey, 0);
}

void SimulatedANTAdapter::openChannel(int channel, int number, int rf, int, int deviceType, int deviceNumber, int)
{
    std::lock_guard guard(m_mutex);
    // Erasing uses up a refusal asked for by `refuseOpen`, so the next attempt can succeed. While
    // unplugged the erase is not reached and the refusal stays pending. With 8 channels, numbers 0
    // to 7 are accepted.
    if (!m_plugged || m_refused.erase(channel) != 0 || channel < 0 || channel >= m_options.channels) {
        respond(channel, kOpenChannel, kChannelInWrongState);
        return;
    }
    m_channels[channel] = Channel{true, false, number, rf, deviceType, deviceNumber};
    respond(channel, kOpenChannel, 0);
}

void SimulatedANTAdapter::closeChannel(int channel, int, int)
{
    std::lock_guard guard(m_mutex);
    const auto found = m_channels.find(channel);
    // Closing an unknown or already closed channel sends no event, so the stack hears of each
    // closing once.
    if (found != m_channels.end() && found->second.active) {
        found->second.active = false;
        channelEvent(channel, kChannelClosed);
    }
}

void SimulatedANTAdapter::dropChannel(int channel)
{
    closeChannel(channel, 0, 0);
}

void SimulatedANTAdapter::sendMsg(const ANTMsg& message)
{
    std::lock_guard guard(m_mutex);
    const int number = message.channel();
    const auto found = m_channels.find(number);
    bool delivered = false;
    // Wildcard channels cannot send; the message needs a channel bound to a device number.
    if (found != m_channels.end() && found->second.active && found->second.deviceNumber != 0) {
        for (const auto& device : m_devices) {
            if (hearsLocked(found->second, *device)) {
                // Runs with `m_mutex` held, so a device must not call back into the radio from
                // `receive`.
                device->receive(message);
                delivered = true;
            }
        }
    }
    channelEvent(number, delivered ? kTransferCompleted : kTransferFailed);
}

int SimulatedANTAdapter::channelRf(int channel) const
{
    std::lock_guard guard(m_mutex);
    const auto found = m_channels.find(channel);
    return found == m_channels.end() ? 0 : found->second.rf;
}

int SimulatedANTAdapter::channelDeviceNumber(int channel) const
{
    std::lock_guard guard(m_mutex);
    const auto found = m_channels.find(channel);
    return found == m_channels.end() ? 0 : found->second.deviceNumber;
}

void SimulatedANTAdapter::setChannelOpen(int channel, bool open)
{
    std::lock_guard guard(m_mutex);
    if (const auto found = m_channels.find(channel); found != m_channels.end()) {
        found->second.open = open;
    }
}

bool SimulatedANTAdapter::isChannelOpen(int channel) const
{
    std::lock_guard guard(m_mutex);
    const auto found = m_channels.find(channel);
    // A closed channel reads as not open even if the stack never cleared its mark.
    return found != m_channels.end() && found->second.active && found->second.open;
}

void SimulatedANTAdapter::refuseOpen(int channel)
{
    std::lock_guard guard(m_mutex);
    m_refused.insert(channel);
}

void SimulatedANTAdapter::unplug()
{
    std::lock_guard guard(m_mutex);
    m_plugged = false;
    // Channels and keys are lost with the radio: after `plug` the stack has to load its keys and
    // open its channels again. The ticks go on meanwhile but find no channel to serve.
    m_channels.clear();
    m_loadedKeys.clear();
    post([](IANT& stack) { stack.antEventCb(ANT_EVENT_ADAPTER_DISCONNECTED, -1); });
}

void SimulatedANTAdapter::plug()
{
    {
        std::lock_guard guard(m_mutex);
        // Plugging in a radio that is already present must not send a second start-up.
        if (m_plugged) {
            return;
        }
        m_plugged = true;
    }
    startUp();
}

bool SimulatedANTAdapter::hearsLocked(const Channel& channel, const SimulatedAntDevice& device) const
{
    if (!channel.active || channel.rf != device.rf()) {
        return false;
    }
    const auto key = m_loadedKeys.find(channel.number);
    // A network without a loaded key hears nothing. A device without a key of its own is compared
    // with the ANT+ test key.
    if (key == m_loadedKeys.end() || key->second != device.networkKey().value_or(m_deviceKey)) {
        return false;
    }
    if (channel.deviceNumber != 0) {
        // Device type 0 accepts a device of whatever type, here and for wildcard channels below.
        return channel.deviceNumber == device.deviceNumber() &&
               (channel.deviceType == 0 || channel.deviceType == device.deviceType());
    }
    // A device with a channel of its own is no longer heard by the wildcard channels.
    for (const auto& [number, other] : m_channels) {
        // Only the device number is compared: once channel 1 is opened for 0x1A01, a wildcard
        // channel 0 stops hearing that device until channel 1 closes.
        if (other.active && other.deviceNumber == device.deviceNumber()) {
            return false;
        }
    }
    return channel.deviceType == 0 || channel.deviceType == device.deviceType();
}

void SimulatedANTAdapter::tick()
{
    // Messages are gathered under the lock and delivered after it is released, so the stack may
    // open or close channels while handling one. A channel closed in between can still receive its
    // message from this tick.
    std::vector<std::pair<ANTMsg, int>> deliveries;
    IANT* stack = nullptr;
    {
        std::lock_guard guard(m_mutex);
        stack = m_plugged ? m_stack : nullptr;
        const auto now = m_queue.clock().now();
        for (const auto& device : m_devices) {
            std::optional<SimulatedAntDevice::Page> page;
            for (const auto& [number, channel] : m_channels) {
                if (!hearsLocked(channel, *device)) {
                    continue;
                }
                // Fetched at most once per device and tick, so all channels hearing the device get
                // the same page and extra channels do not speed up its page sequence. A device
                // nobody hears is not asked.
                if (!page) {
                    page = device->nextPage(now);
                }
                const auto& p = *page;
                const int deviceNumber = device->deviceNumber();
                // The channel number and eight page bytes are followed by the flag and the channel
                // id, with the device number low byte first: 0x1A01 goes out as 01 1A.
                deliveries.emplace_back(
                    received(ANTMsg::kBroadcastData,
                             {static_cast<std::uint8_t>(number), p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7],
                              kChannelIdFlag, static_cast<std::uint8_t>(deviceNumber & 0xFF),
                              static_cast<std::uint8_t>(deviceNumber >> 8),
                              static_cast<std::uint8_t>(device->deviceType()), 0x01}),
                    number);
            }
        }
        // Counting from the planned time and not from now keeps delays from adding up: a tick 30
        // ms late is still followed by one at the planned 250 ms step.
        m_nextTick += m_options.messagePeriod;
        m_queue.addTimer(m_nextTick, [this] { tick(); });
    }
    if (stack != nullptr) {
        for (const auto& [msg, channel] : deliveries) {
            stack->processMsg(msg, channel);
        }
    }
}

std::vector<std::shared_ptr<SimulatedAntDevice>> makeStandardAntDevices(std::uint32_t seed)
{
    // Each noisy device gets its own seed, so their variations do not run in step, while the same
    // `seed` builds the same set again.
    return {std::make_shared<AntHeartRateStrap>(0x1A01, ValueProfile::steady(140, 2, seed)),
            std::make_shared<AntPowerMeter>(0x1A02, ValueProfile::steady(200, 10, seed + 1),
                                            ValueProfile::steady(90, 2, seed + 2)),
            std::make_shared<AntSpeedCadenceSensor>(0x1A03, 8.3, 90), std::make_shared<AntFecTrainer>(0x1A04, seed + 3),
            std::make_shared<AntCorsaTrainer>(0x1A05, seed + 4)};
}

std::unique_ptr<IANTAdapter> makeSimulatedANTAdapter(std::shared_ptr<Clock> clock)
{
    // Uses the default seed, so each radio made here starts with identically seeded devices.
    return std::make_unique<SimulatedANTAdapter>(std::move(clock), makeStandardAntDevices());
}

} // namespace VXCommDeviceFramework
