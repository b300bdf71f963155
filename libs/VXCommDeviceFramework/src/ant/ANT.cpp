/*
 * Runs the ANT protocol between a radio adapter and the device objects. Adapter messages enter
 * through processMsg(), which sorts them into command responses, channel events and data pages;
 * antEventCb() then turns stack events into channel bookkeeping, device events and delegate
 * notifications. Device requests travel the other way, through the channel manager. That manager
 * and the network table are built by adapterConnected() and dropped on disconnect or shutdown, so
 * methods take a shared copy under m_mutex and test it for null. The scan and ready flags are
 * atomics used outside the lock, and the order in which they are set decides which scan events get
 * reported.
 */
#include "ANT.h"

#include <array>
#include <vector>

#include "ANTChannel.h"
#include "ANTMsg.h"
#include "ANTNetwork.h"
#include "CommsLog.h"
#include "DevProfileFactory.h"
#include "IANTAdapter.h"
#include "IDevice.h"
#include "IDeviceManager.h"
#include "IOsWrapper.h"
#include <VXCommDeviceFramework/IVXCommDeviceDelegate.h>

namespace VXCommDeviceFramework {

namespace {

// Message id of a response. Its command field names the command being answered, or holds
// kChannelEventCommand when the message reports a channel event instead.
constexpr int kResponse = 0x40;
constexpr int kChannelEventCommand = 0x01;
constexpr int kResetSuccess = 0x20;
constexpr int kLegacyUpdater = 51;

enum class Level { none, trace, debug, info };

/// How the stack logs one channel response; texts take {0} = channel, {1} = response code.
struct ResponseText {
    int command;
    // Level for code 0. With none, the failure text is silenced too; other failures are logged at
    // info whatever level stands here.
    Level successLevel;
    const char* success;
    const char* failure;
};

// Searched by command in channelResponse(). The texts are parsed at run time, so the compiler does
// not check their placeholders, and a bad one makes fmt throw when the response arrives. For
// example, command 0x4B with code 0x15 on channel 2 gives "Error opening channel 2: 0x15".
constexpr std::array kResponses{
    ResponseText{0x41, Level::trace, "Unassigning channel {0}... OK", "Error unassigning channel {0}: {1:#02x}"},
    ResponseText{0x42, Level::trace, "Assigning channel {0}... OK", "Error assigning channel {0}: {1:#02x}"},
    ResponseText{0x43, Level::trace, "Setting channel {0} period... OK", "Error setting channel period: {1:#02x}"},
    ResponseText{0x44, Level::trace, "Setting channel {0} search timeout... OK",
                 "Error setting search timeout: {1:#02x}"},
    ResponseText{0x45, Level::trace, "Setting channel {0} radio frequency... OK",
                 "Error setting radio frequency: {1:#02x}"},
    ResponseText{0x46, Level::trace, "Setting channel {0} network key... OK",
                 "Error configuring network key: {1:#02x}"},
    ResponseText{0x49, Level::trace, "Setting channel {0} fast search mode... OK",
                 "Error setting fast search mode: {1:#02x}"},
    ResponseText{0x4B, Level::trace, "Opening channel {0}... OK", "Error opening channel {0}: {1:#02x}"},
    ResponseText{0x4C, Level::debug, "Closing channel {0}... OK", "Error closing channel {0}: {1:#02x}"},
    ResponseText{0x4E, Level::debug, "Sending broadcast data... OK",
                 "Error sending broadcast data on channel {0}: {1:#02x}"},
    ResponseText{0x4F, Level::none, "", ""},
    ResponseText{0x50, Level::trace, "Sending burst data... OK", "Error sending burst data on channel {0}: {1:#02x}"},
    ResponseText{0x51, Level::trace, "Setting channel {0} ID... OK", "Error setting channel ID: {1:#02x}"},
    ResponseText{0x5B, Level::trace, "Open channel {0} on scan mode... OK", "Error Opening scan mode: {1:#02x}"},
    ResponseText{0x63, Level::trace, "Setting channel {0} low priority search timeout... OK",
                 "Error setting low priority search timeout: {1:#02x}"},
    ResponseText{0x66, Level::trace, "Enabling extended messages... OK", "Error enabling extended messages: {1:#02x}"},
    ResponseText{0x6E, Level::trace, "Setting Antlib config... OK", "Error setting Antlib config: {1:#02x}"},
    ResponseText{0x75, Level::trace, "Setting channel {0} priority... OK", "Error setting channel priority: {1:#02x}"},
    ResponseText{0x77, Level::trace, "Setting channel {0} high duty search mode ... OK",
                 "Error setting high duty search mode: {1:#02x}"},
    ResponseText{0x81, Level::trace, "Enabling channel {0} search sharing... OK",
                 "Error enabling search sharing: {1:#02x}"},
};

void logResponse(Level level, const char* text, int channel, int code)
{
    if (level == Level::none) {
        return;
    }
    // The table text is formatted here, and the finished line is then logged as an argument of
    // "{}", so it is not parsed as a format string a second time.
    const std::string line = fmt::format(fmt::runtime(text), channel, code);
    switch (level) {
    case Level::trace:
        logTraceHere("{}", line);
        break;
    case Level::debug:
        logDebug("{}", line);
        break;
    default:
        logInfo("{}", line);
        break;
    }
}

// Both callers pass just the opened, open-failed and closed events, so the default branch stands
// for closed. A new caller with another event would have it reported as a close.
NativeDeviceEvents channelDeviceEvent(AntEvent event)
{
    switch (event) {
    case ANT_EVENT_CHANNEL_OPENED:
        return NATIVE_EVENT_ANT_CONNECTED;
    case ANT_EVENT_CHANNEL_OPEN_FAILED:
        return NATIVE_EVENT_ANT_CONNECTION_FAILED;
    default:
        return NATIVE_EVENT_ANT_CLOSED;
    }
}

} // namespace

ANT::ANT(IOsWrapper& wrapper, IDeviceManager& deviceManager, std::shared_ptr<Clock> clock, AntNetworkKeys keys)
    : m_deviceManager(deviceManager), m_adapter(wrapper.getANTAdapter()), m_clock(std::move(clock)),
      m_keys(std::move(keys))
{
    // The adapter's own keys are a fallback for a caller that passed none; a key set that is not
    // empty is used as given, without being merged with them.
    if (m_keys.empty() && m_adapter) {
        m_keys = m_adapter->fallbackNetworkKeys();
    }
}

ANT::~ANT()
{
    logTraceHere("ANT::~ANT()");
    bool shutDown = false;
    {
        // The flag is copied out so that the lock is released before shutdown() takes it itself.
        std::lock_guard guard(m_mutex);
        shutDown = m_shutDown;
    }
    if (!shutDown) {
        // Not let go by a protocol manager: devices stop reaching this stack before it goes. Once
        // shut down, the registry is not touched, as the stack may outlive it in a device's call.
        m_deviceManager.setProtocolStack(PROTOCOL_ANT, nullptr);
        shutdown();
    }
    m_adapter.reset();
}

// Takes the stack down once; later calls return at the flag. The flag is set before the teardown
// starts, so openChannel() and associateDevice() stop registering devices while the rest is being
// taken apart.
void ANT::shutdown()
{
    {
        std::lock_guard guard(m_mutex);
        if (m_shutDown) {
            return;
        }
        m_shutDown = true;
    }
    if (m_scanning.load()) {
        stopScan();
        // stopScan() leaves the finish to a later close event while the scan channel is still
        // open. The radio is stopped next, so the finish is reported here, and the flag set first
        // keeps antEventCb() from reporting it again.
        m_scanFinishedReported.store(true);
        notify(PROTOCOL_EVENT_SCAN_FINISHED);
    }
    // The radio first: once its thread has left this stack, nothing can connect the radio again
    // or deliver a page to a device.
    if (m_adapter) {
        m_adapter->stop();
    }
    // Moved out of the members under the lock, but stopped and released after it, so the managers'
    // own code does not run while m_mutex is held.
    std::shared_ptr<ANTChannel> channels;
    std::shared_ptr<ANTNetwork> network;
    std::map<int, IDevice*> devices;
    {
        std::lock_guard guard(m_mutex);
        channels = std::move(m_channelManager);
        network = std::move(m_network);
        devices.swap(m_devices);
    }
    if (channels) {
        // Another thread may still hold a shared copy, so letting go of this pointer need not
        // destroy the manager. Its activity is therefore stopped explicitly.
        channels->stopActivity();
    }
}

// The ANT+ key alone decides whether the stack can run. A missing ANT-FS key does not matter here,
// as firmwareUpdate() checks for it separately.
bool ANT::hasKeys() const
{
    return m_keys.antPlus.has_value();
}

void ANT::run()
{
    if (m_adapter && hasKeys()) {
        m_adapter->run();
    }
}

// Without an adapter or an ANT+ key the radio is not started and the stack stays idle, since
// m_ready is set in answer to what the adapter reports.
void ANT::init()
{
    if (!m_adapter) {
        return;
    }
    if (!hasKeys()) {
        logInfo("ANT network keys not set: ANT unavailable");
        return;
    }
    m_adapter->attach(*this);
    m_adapter->start(*this);
}

bool ANT::isAvailable() const
{
    return m_adapter && hasKeys() && m_adapter->isAvailable();
}

// Holds the reason of the latest failure, stored either by startScan() when there is no channel
// manager or by antEventCb() from the adapter. startScan() does not reset it, so read it in
// response to a scan-failed event.
CommsScanErrorCodes ANT::scanError() const
{
    return static_cast<CommsScanErrorCodes>(m_lastScanError.load());
}

// Returns a shared copy, null while no radio is connected. The copy keeps the manager alive if
// another thread disconnects the adapter meanwhile, so a method should fetch it once and work with
// that copy instead of asking again between steps.
std::shared_ptr<ANTChannel> ANT::channelManager() const
{
    std::lock_guard guard(m_mutex);
    return m_channelManager;
}

std::shared_ptr<ANTNetwork> ANT::networkTable() const
{
    std::lock_guard guard(m_mutex);
    return m_network;
}

// The map does not own its devices. The lock covers the lookup alone, and callers use the pointer
// after it is released, which also lets a device call back into this stack without m_mutex being
// held.
IDevice* ANT::findDevice(int deviceNumber) const
{
    std::lock_guard guard(m_mutex);
    const auto found = m_devices.find(deviceNumber);
    return found == m_devices.end() ? nullptr : found->second;
}

void ANT::notify(CommsProtocolEvents event) const
{
    // Loaded once into a local, so a delegate cleared by another thread cannot turn null between
    // the test and the call.
    if (auto* delegate = m_eventDelegate.load()) {
        delegate->protocolEventCb(event, PROTOCOL_ANT);
    }
}

// Adapter messages ---------------------------------------------------------------------------

void ANT::processMsg(ANTMsg msg, int channel)
{
    switch (msg.messageId()) {
    case 0x01:
        logDebug("ANT: Event recv");
        return;
    case 0x3E:
        return;
    case kResponse:
        // Responses that arrive before the adapter is ready, or after adapterDisconnected() has
        // cleared the flag, are dropped before they can change channel state.
        if (!m_ready.load()) {
            logWarning("ANT Response {:#02x} received but not ready", msg.command());
            return;
        }
        // msg is this call's own copy, so the channel given by the adapter can be written into it;
        // the handlers further down read the channel from the message.
        msg.channel(channel);
        channelResponse(msg);
        return;
    case ANTMsg::kBroadcastData:
        if (m_ready.load() && m_enabled.load()) {
            msg.channel(channel);
            dataMessage(msg);
        }
        return;
    case ANTMsg::kAcknowledgedData:
        if (m_ready.load() && m_enabled.load()) {
            logDebug("ANT ACK received on channel {}: {}", msg.channel(), msg.toString());
            dataMessage(msg);
        }
        return;
    case 0x52:
        logDebug("Channel status: {}", msg.toString());
        return;
    case 0x54: {
        logDebug("ANT adapter capabilities: max channels: {}, max networks: {}, {}", msg.numChannels(),
                 msg.numNetworks(), msg.toString());
        // Stored in the adapter as well as in the current managers, because this message can come
        // before they exist. adapterConnected() asks the adapter for the network count when it
        // builds a new table.
        m_adapter->setCapabilities(msg.numChannels(), msg.numNetworks());
        if (const auto channels = channelManager()) {
            channels->setMaxChannels(msg.numChannels());
        }
        if (const auto network = networkTable()) {
            network->setMaxNetworks(msg.numNetworks());
        }
        return;
    }
    case 0x5F:
        logDebug("Burst (scan)");
        return;
    case 0x6F: {
        // In this message the channel field carries the reset reason, not a channel.
        const auto reason = static_cast<std::uint8_t>(msg.channel());
        if (reason == kResetSuccess) {
            logDebug("ANT adapter init success");
        } else {
            logTraceHere("Reset completed, reason: {}", reason);
        }
        // exchange() lets one message through per connection, so a further reset does not rebuild
        // the managers. The flag is already true when adapterConnected() runs, which needs it to
        // resume a scan; the -1 says that no channel is involved.
        if (!m_ready.exchange(true)) {
            m_adapter->adapterReady();
            antEventCb(ANT_EVENT_ADAPTER_CONNECTED, -1);
        }
        return;
    }
    default:
        logWarning("Unhandled message received: {:#02x}", msg.messageId());
        return;
    }
}

// Logs the result of a command, then raises stack events for opening and sending. For example,
// 0x4B with code 0 on channel 2 marks channel 2 open in the adapter and raises the opened event
// with value 2; a nonzero code raises the open-failed event and leaves the adapter's mark as it
// was.
void ANT::channelResponse(const ANTMsg& msg)
{
    const int command = msg.command();
    const int code = msg.error();
    const int channel = msg.channel();
    if (command == kChannelEventCommand) {
        channelEventMsg(msg);
        return;
    }
    const auto* text = std::find_if(kResponses.begin(), kResponses.end(),
                                    [command](const ResponseText& entry) { return entry.command == command; });
    // Commands without an entry are logged and end here. The commands handled in the switch below
    // (0x4B, 0x4E, 0x4F and 0x50) must therefore stay in the table, or their events would be lost.
    if (text == kResponses.end()) {
        if (code == 0) {
            logInfo("Command {:#02x} on channel {}... OK", command, channel);
        } else {
            logInfo("Error {:#02x} in command {:#02x}, channel {}", code, command, channel);
        }
        return;
    }
    // Entries with level none stay silent on success and failure alike, yet 0x4F still raises its
    // transmit event below.
    if (code == 0) {
        logResponse(text->successLevel, text->success, channel, code);
    } else if (text->successLevel != Level::none) {
        logResponse(Level::info, text->failure, channel, code);
    }
    switch (command) {
    case 0x4B:
        if (code == 0) {
            m_adapter->setChannelOpen(channel, true);
            antEventCb(ANT_EVENT_CHANNEL_OPENED, channel);
        } else {
            antEventCb(ANT_EVENT_CHANNEL_OPEN_FAILED, channel);
        }
        return;
    case 0x4E:
    case 0x4F:
    case 0x50:
        antEventCb(code == 0 ? ANT_EVENT_TX_SUCCESS : ANT_EVENT_TX_FAILED, channel);
        return;
    default:
        return;
    }
}

// Handles events the radio raises on its own. Transmit results and closes go on through
// antEventCb(), the path that command responses use too; receive failures, collisions and transmit
// starts go straight to the channel manager.
void ANT::channelEventMsg(const ANTMsg& msg)
{
    const int channel = msg.channel();
    const auto channels = channelManager();
    switch (msg.event()) {
    case 0x01:
        logDebug("ANT event: Channel {} search timeout", channel);
        return;
    case 0x02:
        if (channels) {
            channels->channelEvent(ANT_EVENT_RX_FAILED, channel);
            if (auto* device = findDevice(channels->channelDeviceNumber(channel))) {
                device->deviceEvent(NATIVE_EVENT_ANT_RX_FAILED, channels->channelDeviceType(channel));
            }
        }
        return;
    case 0x05:
        antEventCb(ANT_EVENT_TX_SUCCESS, channel);
        return;
    case 0x06:
        antEventCb(ANT_EVENT_TX_FAILED, channel);
        return;
    case 0x07:
        logTraceHere("ANT event: Channel {} closed", channel);
        // The adapter's mark and the manager are brought up to date before the event goes out, so
        // whoever reacts to it finds the close already recorded.
        m_adapter->setChannelOpen(channel, false);
        if (channels) {
            channels->closeChannel(channel);
        }
        antEventCb(ANT_EVENT_CHANNEL_CLOSED, channel);
        return;
    case 0x08:
        logWarning("ANT event: Channel {} Go to Search", channel);
        return;
    case 0x09:
        if (channels) {
            channels->channelEvent(ANT_EVENT_COLLISION, channel);
        }
        return;
    case 0x0A:
        logTraceHere("ANT event: Tx started on channel {}", channel);
        if (channels) {
            channels->channelEvent(ANT_EVENT_TX_STARTED, channel);
        }
        return;
    case 0x34:
        logWarning("ANT msg queue overflow!!");
        return;
    default:
        logWarning("Unhandled channel event: {:02x}", msg.event());
        return;
    }
}

void ANT::dataMessage(const ANTMsg& msg)
{
    const auto channels = channelManager();
    if (!m_enabled.load() || !channels) {
        return;
    }
    // The manager hears of received data before the device lookup, so pages from unknown devices
    // and from closing channels count as activity on the channel too.
    channels->channelEvent(ANT_EVENT_RX_DATA, msg.channel());
    const int deviceNumber = msg.deviceNumber();
    const int deviceType = msg.deviceType();
    if (auto* device = findDevice(deviceNumber)) {
        // A negative result means that this device and type have no channel in the closing state.
        // While one is closing, its late pages are dropped here.
        if (channels->getChannel(deviceNumber, deviceType, CHANNEL_CLOSING) < 0) {
            device->incomingMsg(msg);
        }
        return;
    }
    const auto network = networkTable();
    if (!network) {
        return;
    }
    // Reached for unknown devices alone; a device already in the map gets its pages without this
    // type check. Stopping here keeps unsupported types out of both the device manager and the
    // stored preferences.
    if (!DevProfileFactory::isDeviceTypeValid(deviceType)) {
        logWarning("Unhandled ANT device type: {:02x}, discarding msg", deviceType);
        return;
    }
    const int networkKey = network->getNetwork(msg.channel());
    const int rf = m_adapter->channelRf(msg.channel());
    // The first page of a new device goes to the device manager with the network and frequency of
    // the channel it came in on. Later pages take the branch above, once openChannel() or
    // associateDevice() has registered the device.
    m_deviceManager.addDevice(networkKey, rf, msg);
    channels->addConfigToUserPreferences(deviceNumber, deviceType, networkKey, rf);
}

// Stack events -------------------------------------------------------------------------------

void ANT::adapterConnected()
{
    logInfo("ANT adapter connected. Scanning {}, ready {}", m_scanning.load(), m_ready.load());
    auto network = std::make_shared<ANTNetwork>(*m_adapter, m_keys);
    if (const int count = m_adapter->maxNetworks(); count != 0) {
        network->setMaxNetworks(count);
    }
    auto channels = std::make_shared<ANTChannel>(*m_adapter, network, m_clock);
    nlohmann::json pending;
    {
        std::lock_guard guard(m_mutex);
        // Swapped instead of assigned, so the replaced managers end up in the locals and are
        // released after the lock.
        std::swap(m_network, network);
        std::swap(m_channelManager, channels);
        // Copied and kept, so that a later reconnect, which builds new managers, can give them the
        // same preferences again.
        pending = m_pendingPreferences;
    }
    channels.reset(); // the replaced manager before the table it uses
    network.reset();
    if (!pending.is_null() && !pending.empty()) {
        // Must follow the swap: with the new manager in place the pieces go to it, while without
        // one this call would append them to the pending list again.
        addUserPreferences(pending);
    }
    // Picks up a scan that was requested while no radio was connected, or that was running when
    // the radio was lost.
    if (m_scanning.load() && m_ready.load()) {
        startScan();
    }
    m_deviceManager.setProtocolStatus(PROTOCOL_ANT, true);
    notify(PROTOCOL_EVENT_ENABLED);
}

void ANT::adapterDisconnected()
{
    logInfo("ANT adapter disconnected");
    std::shared_ptr<ANTChannel> channels;
    std::shared_ptr<ANTNetwork> network;
    {
        // m_devices is left alone, unlike in shutdown(), so registered devices are found again
        // when the radio comes back.
        std::lock_guard guard(m_mutex);
        channels = std::move(m_channelManager);
        network = std::move(m_network);
    }
    channels.reset();
    network.reset();
    m_deviceManager.setProtocolStatus(PROTOCOL_ANT, false);
    // m_scanning stays set, which makes adapterConnected() restart the scan. The finished flag set
    // here then tells startScan() to announce the start once more, so the client sees finished
    // followed by started.
    if (m_scanning.load()) {
        m_scanFinishedReported.store(true);
        notify(PROTOCOL_EVENT_SCAN_FINISHED);
    }
    // Cleared with or without a delegate, so a radio that starts again is connected again.
    m_ready.store(false);
    notify(PROTOCOL_EVENT_DISABLED);
}

// value is a channel number for channel and transmit events and a count for the two maximum
// events; the adapter events ignore it.
void ANT::antEventCb(AntEvent event, int value)
{
    switch (event) {
    case ANT_EVENT_ADAPTER_CONNECTED:
        adapterConnected();
        return;
    case ANT_EVENT_ADAPTER_DISCONNECTED:
        adapterDisconnected();
        return;
    case ANT_EVENT_CHANNEL_OPENED:
    case ANT_EVENT_CHANNEL_OPEN_FAILED:
    case ANT_EVENT_CHANNEL_CLOSED: {
        if (const auto channels = channelManager(); channels && value >= 0) {
            channels->channelEvent(event, value);
            if (auto* device = findDevice(m_adapter->channelDeviceNumber(value))) {
                device->deviceEvent(channelDeviceEvent(event), channels->channelDeviceType(value));
            }
        }
        if (event == ANT_EVENT_CHANNEL_CLOSED) {
            // stopScan() clears the flag, and exchange() lets the first close after it report the
            // finish, however many channels close.
            if (!m_scanning.load() && !m_scanFinishedReported.exchange(true)) {
                notify(PROTOCOL_EVENT_SCAN_FINISHED);
            }
        } else if (m_scanning.load() && !m_scanStartReported.exchange(true)) {
            // The first open result since stopScan() decides between started and failed. Channels
            // opened for devices later in the same scan change nothing, as the start flag is
            // already set.
            if (event == ANT_EVENT_CHANNEL_OPENED) {
                notify(PROTOCOL_EVENT_SCAN_STARTED);
            } else {
                m_lastScanError.store(m_adapter->scanError());
                notify(PROTOCOL_EVENT_SCAN_FAILED);
            }
        }
        return;
    }
    case ANT_EVENT_MAX_CHANNELS:
        if (const auto channels = channelManager()) {
            channels->setMaxChannels(value);
        }
        return;
    case ANT_EVENT_MAX_NETWORKS:
        if (const auto network = networkTable()) {
            network->setMaxNetworks(value);
        }
        return;
    case ANT_EVENT_TX_SUCCESS:
    case ANT_EVENT_TX_FAILED:
        if (const auto channels = channelManager()) {
            channels->channelEvent(event, value);
            // A failed send goes no further than the channel manager; the device is told about
            // successes.
            if (event == ANT_EVENT_TX_SUCCESS) {
                if (auto* device = findDevice(channels->channelDeviceNumber(value))) {
                    device->deviceEvent(NATIVE_EVENT_ANT_MSG_SENT, channels->channelDeviceType(value));
                }
            }
        }
        return;
    case ANT_EVENT_ADAPTER_READY:
        // Marks the stack ready without building the managers, which is left to the connected
        // event. Whichever of this and the reset message comes first calls adapterReady().
        if (!m_ready.exchange(true)) {
            m_adapter->adapterReady();
        }
        return;
    default:
        logError("Unhandled ANT event: {}", static_cast<int>(event));
        return;
    }
}

// Decoded-data entry points ------------------------------------------------------------------

void ANT::antPlusAndroidEventCb(AntEvent event, int deviceNumber, int deviceType)
{
    // These entry points serve adapters that deliver decoded data. They identify the source by
    // device number and type, so the channel has to be looked up from those.
    if (!m_enabled.load()) {
        return;
    }
    logDebug("ANT::antPlusEventCb({}, {:02x}-{:04x})", static_cast<int>(event), deviceType, deviceNumber);
    const auto channels = channelManager();
    switch (event) {
    case ANT_EVENT_CHANNEL_OPENED:
    case ANT_EVENT_CHANNEL_OPEN_FAILED:
    case ANT_EVENT_CHANNEL_CLOSED:
        if (channels) {
            channels->channelEvent(event, channels->getChannel(deviceNumber, deviceType, CHANNEL_OPEN));
        }
        if (auto* device = findDevice(deviceNumber)) {
            device->deviceEvent(channelDeviceEvent(event), deviceType);
        }
        return;
    case ANT_EVENT_TX_SUCCESS:
    case ANT_EVENT_TX_FAILED:
        if (channels) {
            channels->channelEvent(event, channels->getChannel(deviceNumber, deviceType, CHANNEL_OPEN));
            if (auto* device = findDevice(deviceNumber); device != nullptr && event == ANT_EVENT_TX_SUCCESS) {
                device->deviceEvent(NATIVE_EVENT_ANT_MSG_SENT, deviceType);
            }
        }
        return;
    case ANT_EVENT_DEVICE_FOUND:
        // There is no page to pass on here, so the device is added by type and number with the
        // ANT+ network and a fixed frequency of 57, where dataMessage() asks for the channel's own
        // values.
        m_deviceManager.addDevice(ANT_NETWORK_ANTPLUS, 57, deviceType, deviceNumber);
        return;
    default:
        logError("ANT::antPlusAndroidEventCb() Unhandled ANT event: {}", static_cast<int>(event));
        return;
    }
}

void ANT::antPlusAndroidCb(int deviceNumber, int deviceType, int valueType, int value)
{
    if (!m_enabled.load()) {
        return;
    }
    logDebug("ANT::antPlusAndroidCb({:02x}-{:04x}) {}: {}", deviceType, deviceNumber, valueType, value);
    if (auto* device = findDevice(deviceNumber)) {
        device->incomingValue(deviceType, valueType, value);
    } else {
        // A value from an unregistered device is dropped with a warning; a device is added by the
        // device-found event, not by its values.
        logWarning("Failed to find device {:04x} in ANT manager", deviceNumber);
    }
}

void ANT::antPlusAndroidCb(int deviceNumber, int deviceType, CommsSensorType sensor, float value)
{
    if (!m_enabled.load()) {
        return;
    }
    logDebug("ANT::antPlusAndroidCb({:02x}-{:04x}) {}: {}", deviceType, deviceNumber, static_cast<int>(sensor), value);
    if (auto* device = findDevice(deviceNumber)) {
        device->incomingValue(deviceType, sensor, value);
    } else {
        logWarning("Failed to find device {:04x} in ANT manager", deviceNumber);
    }
}

// Scanning -----------------------------------------------------------------------------------

void ANT::startScan()
{
    if (!m_enabled.load()) {
        return;
    }
    // True when the scan is still wanted but was reported as finished because the radio went away.
    // The client is told of the new start here.
    if (m_scanning.load() && m_scanFinishedReported.load()) {
        notify(PROTOCOL_EVENT_SCAN_STARTED);
    }
    // Set before the manager is checked: with no radio the call reports a failure now, but
    // adapterConnected() finds the flag and starts the scan later.
    m_scanning.store(true);
    logDebug("ANT::startScan()");
    if (const auto channels = channelManager()) {
        m_adapter->startScan();
        channels->startScan();
        return;
    }
    logInfo("startScan: ANT NOT ready");
    m_lastScanError.store(SCAN_ERROR_NOT_AVAILABLE);
    notify(PROTOCOL_EVENT_SCAN_FAILED);
}

void ANT::stopScan()
{
    // Cleared first, because antEventCb() reports the finish on a close event just while
    // m_scanning is false. Resetting the two report flags prepares the finish of this scan and the
    // start of the next.
    m_scanning.store(false);
    m_scanFinishedReported.store(false);
    m_scanStartReported.store(false);
    logDebug("ANT::stopScan()");
    if (const auto channels = channelManager()) {
        channels->stopScan();
        m_adapter->stopScan();
        // Device number 0 with type 0 stands for the scan channel. If it is not open, no close
        // event will follow, so the finish is reported at once; otherwise antEventCb() reports it
        // when the channel closes.
        if (channels->getChannel(0, 0, CHANNEL_OPEN) < 0) {
            m_scanFinishedReported.store(true);
            notify(PROTOCOL_EVENT_SCAN_FINISHED);
        }
    }
}

// Device requests ----------------------------------------------------------------------------

void ANT::openChannel(int network, int rf, int period, int deviceNumber, int deviceType, IDevice* device)
{
    if (!m_enabled.load()) {
        return;
    }
    std::shared_ptr<ANTChannel> channels;
    {
        // The shutdown test and the registration share one lock, so shutdown() cannot empty the
        // map between them and leave a device behind in it.
        std::lock_guard guard(m_mutex);
        if (m_shutDown) {
            return;
        }
        // Keeps the pointer registered first for a number, so opening a second profile of the same
        // device does not replace it. The device is registered even with no radio connected,
        // though no channel is requested then.
        m_devices.try_emplace(deviceNumber, device);
        channels = m_channelManager;
    }
    if (channels) {
        channels->openChannel(network, rf, period, deviceNumber, deviceType);
    }
}

// Works while the stack is disabled, unlike openChannel() and sendMsg(), so channels can still be
// closed then. The device stays in m_devices.
void ANT::closeChannel(int deviceNumber, int deviceType)
{
    logDebug("ANT::closeChannel({:04x}-{:02x})", deviceNumber, deviceType);
    if (const auto channels = channelManager()) {
        channels->closeChannel(deviceNumber, deviceType);
    }
}

void ANT::requestPageId(int deviceNumber, int deviceType, int page)
{
    // The page number is the third value of the request. It goes out through sendMsg(), so it is
    // dropped when the stack is disabled or has no channel manager.
    ANTMsg request(0x46, 0xFF, page, 0, 0, 0);
    sendMsg(deviceNumber, deviceType, request);
}

void ANT::sendMsg(int deviceNumber, int deviceType, ANTMsg& msg)
{
    if (!m_enabled.load()) {
        return;
    }
    if (const auto channels = channelManager()) {
        channels->sendMsg(deviceNumber, deviceType, msg);
    }
}

void ANT::cancelRequestMsg(int deviceNumber, int page)
{
    if (const auto channels = channelManager()) {
        channels->cancelRequestMsg(deviceNumber, page);
    }
}

int ANT::lastCommandTx(int deviceNumber, int deviceType)
{
    const auto channels = channelManager();
    return channels ? channels->lastCommandTx(deviceNumber, deviceType) : 0;
}

// A scanning channel is one whose device number is 0; without a manager the answer is false.
bool ANT::isScanningChannel(int channel) const
{
    const auto channels = channelManager();
    return channels && channels->channelDeviceNumber(channel) == 0;
}

void ANT::firmwareUpdate(int type)
{
    const auto channels = channelManager();
    const auto network = networkTable();
    if (!m_enabled.load() || !channels || !network) {
        return;
    }
    logDebug("ANT::firmwareUpdate()");
    const auto* key = network->key(ANT_NETWORK_ANTFS).get();
    if (key == nullptr) {
        logWarning("ANT-FS network key not set: firmware update unavailable");
        return;
    }
    const bool legacy = type == kLegacyUpdater;
    std::vector<std::uint8_t> slot(key->begin(), key->end());
    // Pads the key with zero bytes to 16, so an 8-byte key would be followed by eight zeros.
    slot.resize(16, 0x00);
    // Channel 0 is closed before it is set up again for the update, so a scan or device using it
    // loses it.
    channels->closeChannel(0);
    channels->dfuChannel(0, legacy);
    // Type 51 passes true, the slot, 1, 50 and 124; other types pass false, the slot, 16, 50 and
    // 75.
    m_adapter->startFirmwareUpdate(legacy, slot, legacy ? 1 : 16, 50, legacy ? 124 : 75);
}

// Registers a device without opening a channel, so that its pages and events can reach it. As in
// openChannel(), the first registration of a number stays, and after shutdown the call does
// nothing.
void ANT::associateDevice(int deviceNumber, IDevice* device)
{
    std::lock_guard guard(m_mutex);
    if (!m_shutDown) {
        m_devices.try_emplace(deviceNumber, device);
    }
}

// Gives a null value while no radio is connected; preferences still waiting in
// m_pendingPreferences are not consulted.
nlohmann::json ANT::getUserPreferences(int deviceNumber)
{
    const auto channels = channelManager();
    return channels ? channels->getUserPreferences(deviceNumber) : nlohmann::json();
}

void ANT::addUserPreferences(const nlohmann::json& piece)
{
    if (const auto channels = channelManager()) {
        channels->addUserPreferences(piece);
        return;
    }
    // Kept whole (every configuration of a device with several profiles) until the radio connects.
    std::lock_guard guard(m_mutex);
    // Arrays are taken apart so that the pending list stays flat: [a, b] followed by a single c is
    // kept as [a, b, c]. The first push_back() turns a null value into an array, and null pieces
    // are skipped.
    if (piece.is_array()) {
        for (const auto& element : piece) {
            m_pendingPreferences.push_back(element);
        }
    } else if (!piece.is_null()) {
        m_pendingPreferences.push_back(piece);
    }
}

// Replaces value with a new array for the manager to fill; with no radio connected, value is left
// as the caller passed it.
void ANT::toJson(nlohmann::json& value) const
{
    if (const auto channels = channelManager()) {
        value = nlohmann::json::array();
        channels->toJson(value);
    }
}

} // namespace VXCommDeviceFramework
