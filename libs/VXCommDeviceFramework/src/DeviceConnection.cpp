// Device: native event queue, activation and the connection state of both radios.

#include <future>
#include <utility>

#include "ANTManufacturer.h"
#include "CommsLog.h"
#include "Device.h"
#include "DeviceHelper.h"
#include "IANT.h"
#include "IANTProfile.h"
#include "IBTLE.h"
#include "IDevProfileControllable.h"
#include "INativeBTLEDevice.h"
#include "UserConfig.h"

namespace VXCommDeviceFramework {

namespace {
constexpr auto kAdvertisingTimeout = std::chrono::milliseconds{15000};
} // namespace

void Device::deviceEvent(NativeDeviceEvents event, int value)
{
    post(Input::native(event, value));
}

void Device::post(Input input, std::shared_ptr<std::promise<void>> handled)
{
    input.handled = handled;
    {
        std::lock_guard guard(m_eventMutex);
        m_eventQueue.push_back(std::move(input));
    }
    // The job carries the waiter's promise: a job that never runs (the timer thread stopped)
    // lets the promise go, and the waiter with it.
    schedule(std::chrono::milliseconds{0}, [this, handled = std::move(handled)] { processEventQ(); });
}

void Device::processEventQ()
{
    if (m_processing) {
        return; // an input posted by a handler on the timer thread: the running pass takes it
    }
    struct Pass {
        bool& running;
        explicit Pass(bool& flag) : running(flag) { running = true; }
        ~Pass() { running = false; }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
    } pass(m_processing);
    for (;;) {
        Input input;
        {
            std::lock_guard guard(m_eventMutex);
            if (m_eventQueue.empty()) {
                return;
            }
            input = std::move(m_eventQueue.front());
            m_eventQueue.pop_front();
        }
        handle(input);
        if (const auto waiter = input.handled.lock()) {
            waiter->set_value();
        }
    }
}

void Device::handle(const Input& input)
{
    switch (input.kind) {
    case InputKind::Native:
        logTraceHere("Device::deviceEvent({}: {:02x}-{:04x}, event {})", getName(), input.value, m_id,
                     static_cast<int>(input.event));
        handleEvent(input.event, input.value);
        return;
    case InputKind::Activation:
        applyActivation(input.flag);
        return;
    case InputKind::Radio:
        applyProtocolStatus(input.protocol, input.flag);
        return;
    case InputKind::LinkWanted:
        if (m_active.load()) {
            activateBtle();
        }
        return;
    case InputKind::AntChannelUp:
        if (m_active.load()) {
            m_connectedReported.store(true);
        }
        return;
    }
}

void Device::reportLoss()
{
    m_helper.notifyDeviceEvent(*this,
                               m_connectedReported.load() ? DEVICE_EVENT_DISCONNECTED : DEVICE_EVENT_CONNECTION_FAILED);
}

void Device::handleEvent(NativeDeviceEvents event, int value)
{
    switch (event) {
    case NATIVE_EVENT_CONNECTED: {
        if (m_btleState.load() > BTLE_STATUS_DISCONNECTED) {
            return;
        }
        logInfo("Device {:04x} BTLE connected", m_id);
        m_btleState.store(BTLE_STATUS_CONNECTED);
        schedule(std::chrono::milliseconds{0}, [this] { getAllServices(); });
        m_identity.settlePending(PROTOCOL_BTLE);
        m_present.store(true);
        return;
    }
    case NATIVE_EVENT_CONNECTION_FAILED:
    case NATIVE_EVENT_DISCONNECTED: {
        logInfo("Device {:04x} BTLE disconnected, conn status: {}", m_id, static_cast<int>(m_btleState.load()));
        const bool pendingEmpty = m_identity.settlePending(PROTOCOL_BTLE);
        // The pending flag is taken in one step: the radio thread may report the same loss as
        // the radio goes off, and only one of the two reports it.
        if (countAntStatus(ANT_STATUS_CONNECTED) == 0 && (pendingEmpty || !m_helper.protocolStatus(PROTOCOL_ANT)) &&
            m_connectionPending.exchange(false)) {
            m_active.store(false);
            reportLoss();
        }
        m_btleState.store(BTLE_STATUS_DISCONNECTED);
        m_connectedReported.store(false);
        return;
    }
    case NATIVE_EVENT_SERVICES_DISCOVERED: {
        if (m_btleState.load() == BTLE_STATUS_DISCONNECTED) {
            // Late news of a link that is gone: dropped, and the events behind it go on.
            logDebug("Device {:04x} services discovered while disconnected, ignored", m_id);
            return;
        }
        logDebug("Device {:04x} BTLE services gathered", m_id);
        if (!m_servicesReported.exchange(true)) {
            allServicesAdded();
        }
        m_btleState.store(BTLE_STATUS_SERVICES_GATHERED);
        subscribeBtleNotifications();
        const auto set = m_link.currentSet(); // keeps its profiles alive while they start
        for (const auto& [kind, profile] : m_link.controllables(*set)) {
            profile->init();
        }
        return;
    }
    case NATIVE_EVENT_WRITE_DONE:
        m_link.writes().writeFinished();
        if (!m_link.writes().empty()) {
            checkBtleTx();
        }
        return;
    case NATIVE_EVENT_WRITE_FAILED:
        m_link.countFailedWrite();
        logWarning("Device {:04x} BTLE write failed, error {}", m_id, value);
        m_link.writes().writeFinished();
        if (!m_link.writes().empty()) {
            checkBtleTx();
        }
        return;
    case NATIVE_EVENT_ANT_CONNECTED:
        logDebug("Profile {:02x} connected for device {:04x}", value, m_id);
        return;
    case NATIVE_EVENT_ANT_CONNECTION_FAILED:
    case NATIVE_EVENT_ANT_CLOSED: {
        const int type = value;
        logDebug("Profile {:02x} disconnected for device {:04x}, status: {}", type, m_id,
                 static_cast<int>(getAntStatus(type)));
        const AntConnectionStatus previous = m_ant.close(type);
        const bool pendingEmpty = m_identity.settlePending(PROTOCOL_ANT);
        if (m_btleState.load() == BTLE_STATUS_DISCONNECTED && countAntStatus(ANT_STATUS_CONNECTED) == 0 &&
            pendingEmpty && m_connectionPending.exchange(false)) {
            if (previous != ANT_STATUS_CONNECTING) {
                m_active.store(false);
            }
            reportLoss();
            m_connectedReported.store(false);
        } else if (m_active.load() &&
                   (m_btleState.load() > BTLE_STATUS_DISCONNECTED || countAntStatus(ANT_STATUS_CONNECTED) > 0)) {
            m_ant.countRetry(type);
        }
        return;
    }
    case NATIVE_EVENT_ANT_MSG_SENT:
    case NATIVE_EVENT_ANT_MSG_FAILED: {
        const auto ant = m_helper.antStack();
        if (value <= 0 || ant == nullptr) {
            return;
        }
        const int command = ant->lastCommandTx(antDeviceNumber(), value);
        if (event == NATIVE_EVENT_ANT_MSG_FAILED) {
            logWarning("Error sending ANT msg {:x} to device {:04x}", command, m_id);
            return;
        }
        logTraceHere("ANT msg {:x} successfully sent to device {:04x}", command, m_id);
        if (m_identity.manufacturer() == kMakerManufacturer && command == 0xF3) {
            ant->firmwareUpdate(m_identity.modelNumber() == 25 ? 52 : 51);
        }
        return;
    }
    default:
        return;
    }
}

void Device::activate(bool active)
{
    logDebug("Device {:04x} activation {}", m_id, active);
    const Input input = Input::of(InputKind::Activation, 0, active);
    if (m_helper.getTimerManager().isLoopThread()) {
        // The same queue: what is ahead of it is handled first (inside a pass, the pass takes it).
        {
            std::lock_guard guard(m_eventMutex);
            m_eventQueue.push_back(input);
        }
        processEventQ();
        return;
    }
    auto handled = std::make_shared<std::promise<void>>();
    auto done = handled->get_future();
    post(input, std::move(handled));
    done.wait();
}

void Device::applyActivation(bool active)
{
    m_active.store(active);
    if (active) {
        m_connectionPending.store(true);
        // Whether a link was already up is read before any connection starts: a link that comes
        // up from here on is reported by the timer thread as it becomes ready, never here as well.
        const bool linkedBefore =
            m_btleState.load() > BTLE_STATUS_SERVICES_GATHERED || countAntStatus(ANT_STATUS_CONNECTED) > 0;
        bool started = true;
        if (m_btleState.load() == BTLE_STATUS_DISCONNECTED) {
            started = countAntStatus(ANT_STATUS_CONNECTED) > 0;
            if (m_helper.protocolStatus(PROTOCOL_BTLE)) {
                started = activateBtle() || started;
            }
        }
        m_ant.resetRetries();
        if (countAntStatus(ANT_STATUS_CONNECTED) == 0 && m_helper.protocolStatus(PROTOCOL_ANT)) {
            started = activateAnt() || started;
        }
        if (m_present.load()) {
            if (!started) {
                m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_CONNECTION_FAILED);
            } else if (linkedBefore || m_advertising.load()) {
                m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_CONNECTED);
                subscribeToConfig(true);
            }
        }
        return;
    }
    subscribeToConfig(false);
    if (const auto native = nativeDevice();
        native && !m_advertising.load() && m_btleState.load() > BTLE_STATUS_DISCONNECTED) {
        native->detach();
    }
    if (m_advertising.load()) {
        m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_DISCONNECTED);
    }
    deactivateAnt();
    stopMeters();
}

bool Device::isAvailable() const
{
    return m_btleState.load() > BTLE_STATUS_SERVICES_GATHERED || m_advertising.load() ||
           countAntStatus(ANT_STATUS_CONNECTED) > 0;
}

bool Device::activateBtle()
{
    if (!hasProtocol(PROTOCOL_BTLE) || !m_helper.protocolStatus(PROTOCOL_BTLE)) {
        return false;
    }
    // A record hidden since its last scan (or whose radio went off and on) gets a fresh object
    // from the stack, so a retry reaches a known peripheral without a new scan.
    auto native = nativeDevice();
    if (!native) {
        native = adoptFreshNativeDevice();
    }
    if (!native) {
        return false;
    }
    if (m_btleState.load() != BTLE_STATUS_DISCONNECTED) {
        return true;
    }
    if (m_advertising.load()) {
        if (incomingMsgTimeout()) {
            return false;
        }
        superviseAdvertising(kAdvertisingTimeout);
        m_connectedReported.store(true);
        return true;
    }
    logTraceHere("Device::activateBtle({:04x})", m_id);
    return native->attach(*this);
}

void Device::superviseAdvertising(std::chrono::milliseconds delay)
{
    std::lock_guard guard(m_advertisingTimerMutex);
    m_helper.cancelTimer(m_advertisingTimer);
    schedule(
        delay, [this] { checkAdvertisingTimeout(); }, &m_advertisingTimer);
}

void Device::checkAdvertisingTimeout()
{
    const Clock::time_point last = m_lastMsgTime.load();
    const auto now = m_helper.clock()->now();
    if (last == Clock::time_point::min() || now - last > kAdvertisingTimeout) {
        deviceEvent(NATIVE_EVENT_DISCONNECTED, -1);
        return;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last);
    std::lock_guard guard(m_advertisingTimerMutex);
    schedule(
        kAdvertisingTimeout - elapsed, [this] { checkAdvertisingTimeout(); }, &m_advertisingTimer);
}

bool Device::activateAnt()
{
    if (!hasProtocol(PROTOCOL_ANT) || !m_helper.protocolStatus(PROTOCOL_ANT)) {
        return false;
    }
    if (m_ant.types().empty()) {
        return false;
    }
    if (!m_active.load()) {
        const bool identifying = m_identity.storedCategory() == CATEGORY_TRAINER &&
                                 (m_identity.manufacturer() <= 0 || m_identity.modelNumber() == 0);
        if (!identifying) {
            return true;
        }
    }
    const auto ant = m_helper.antStack();
    if (ant == nullptr || m_ant.network() < 0) {
        return true;
    }
    for (const auto& [type, profile] : m_ant.beginOpening()) {
        logTraceHere("Device {:02x}-{:04x} requesting ANT connection", type, m_id);
        ant->openChannel(m_ant.network(), m_ant.radioFrequency(), profile ? profile->period() : 0, antDeviceNumber(),
                         type, this);
    }
    return true;
}

void Device::deactivateAnt()
{
    schedule(std::chrono::milliseconds{0}, [this] { deactivateAntAsync(); });
}

void Device::deactivateAntAsync()
{
    const auto ant = m_helper.antStack();
    // Every caller asks while the device is not wanted; wanted again by the time this runs (a
    // deactivation and an activation handled in one pass), its channels stay open.
    if (!hasProtocol(PROTOCOL_ANT) || ant == nullptr || m_active.load()) {
        return;
    }
    logTraceHere("Device::deactivateAnt({:04x})", m_id);
    for (const int type : m_ant.beginClosing()) {
        logTraceHere("Closing profile {:02x} of device {:04x}", type, m_id);
        ant->closeChannel(antDeviceNumber(), type);
    }
}

void Device::onChannelActivation(int deviceType)
{
    auto profile = getProfile(deviceType);
    const auto ant = m_helper.antStack();
    if (m_identity.manufacturer() <= 0 && profile && ant != nullptr) {
        ant->requestPageId(antDeviceNumber(), deviceType, profile->manufacturerPageId());
    }
    if (m_active.load()) {
        if (m_connectedReported.load()) {
            m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_CONNECTED);
        } else {
            // Recorded by the timer thread, the one writer of the connection state; the report
            // itself leaves from here, as the channel's first data is handled.
            post(Input::of(InputKind::AntChannelUp, deviceType));
            subscribeToConfig(true);
            m_ant.trackRetries(deviceType);
            logInfo("ANT channel {}-{} connected", deviceType, m_id);
            // A trainer reached over ANT alone gets its first settings here, as a Bluetooth one
            // does when its services are gathered.
            IDevProfileControllable* controllable = nullptr;
            if (m_btleState.load() != BTLE_STATUS_SERVICES_GATHERED && deviceType == m_ant.trainerType()) {
                controllable = dynamic_cast<IDevProfileControllable*>(profile.get());
            }
            if (controllable != nullptr) {
                controllable->init();
            }
            m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_CONNECTED);
        }
    }
    m_antQuality.setSampleRate(4.0F * static_cast<float>(countAntStatus(ANT_STATUS_CONNECTED)));
    m_antQuality.setMeasurePeriod(&m_helper.getTimerManager(), m_helper.signalQualityPeriod());
    m_btleQuality.setMeasurePeriod(nullptr, 0);
}

void Device::setProtocolStatus(CommsProtocolId protocol, bool enabled)
{
    post(Input::radio(protocol, enabled));
}

void Device::applyProtocolStatus(CommsProtocolId protocol, bool enabled)
{
    if (protocol == PROTOCOL_BTLE && enabled) {
        // The objects of a radio that was off may be stale: every record that holds one gets a
        // fresh one, active or not, so a later retry needs no new scan.
        if (nativeDevice()) {
            replaceNativeDevice();
        }
        if (m_active.load()) {
            activateBtle();
        }
        return;
    }
    if (!m_active.load()) {
        return;
    }
    if (protocol == PROTOCOL_ANT) {
        if (enabled) {
            activateAnt();
            return;
        }
        const int stillConnected = m_ant.radioOff();
        // Reported once: the channels' own closing reports that follow are not a second loss.
        if (stillConnected > 0 && m_btleState.load() == BTLE_STATUS_DISCONNECTED &&
            m_connectionPending.exchange(false)) {
            reportLoss();
            m_connectedReported.store(false);
            m_active.store(false);
        }
        if (m_btleState.load() == BTLE_STATUS_READY) {
            m_btleQuality.setMeasurePeriod(&m_helper.getTimerManager(), m_helper.signalQualityPeriod());
        }
        return;
    }
    if (countAntStatus(ANT_STATUS_CONNECTED) > 0) {
        m_btleState.store(BTLE_STATUS_DISCONNECTED);
        return;
    }
    const auto previous = m_btleState.exchange(BTLE_STATUS_DISCONNECTED);
    // Reported once: the link's own disconnection report (the radio drops every link as it goes
    // off) may come before or after this on the timer thread, and is not a second loss.
    if (previous >= BTLE_STATUS_SERVICES_GATHERED && m_connectionPending.exchange(false)) {
        reportLoss();
        m_connectedReported.store(false);
        m_active.store(false);
    }
}

void Device::replaceNativeDevice()
{
    const auto stack = m_helper.btleStack();
    std::shared_ptr<INativeBTLEDevice> fresh = stack != nullptr ? stack->createDevice(getBtleId()) : nullptr;
    if (fresh) {
        fresh->init();
    }
    const std::shared_ptr<INativeBTLEDevice> previous = m_link.exchangeNative(std::move(fresh));
    // A linked old object is let go of its device before it is destroyed; destroying one ends
    // its link and its reports in any case (outside the lock: its release may wait for a report
    // that is on its way into this record).
    if (previous && m_btleState.load() > BTLE_STATUS_DISCONNECTED) {
        previous->detach();
    }
}

std::shared_ptr<INativeBTLEDevice> Device::adoptFreshNativeDevice()
{
    const auto stack = m_helper.btleStack();
    const auto identifier = getBtleId();
    if (stack == nullptr || identifier.empty()) {
        return nullptr;
    }
    std::shared_ptr<INativeBTLEDevice> fresh = stack->createDevice(identifier);
    if (!fresh) {
        return nullptr;
    }
    fresh->init();
    return m_link.adopt(std::move(fresh));
}

void Device::setBtleNativeDevice(std::unique_ptr<INativeBTLEDevice> native)
{
    // Called and released with no lock of the record held: the native layer reports into it.
    if (native) {
        if (nativeDevice()) {
            return; // the current object stays; the new one is destroyed
        }
        native->init();
        const std::shared_ptr<INativeBTLEDevice> offered(std::move(native));
        if (m_link.adopt(offered) != offered) {
            return; // another thread gave it one meanwhile
        }
        if (m_active.load()) {
            post(Input::of(InputKind::LinkWanted));
        }
        return;
    }
    auto previous = m_link.exchangeNative(nullptr);
    if (!previous) {
        return;
    }
    if (m_btleState.load() > BTLE_STATUS_DISCONNECTED) {
        previous->detach();
    }
    previous.reset();
    clearServices();
}

} // namespace VXCommDeviceFramework
