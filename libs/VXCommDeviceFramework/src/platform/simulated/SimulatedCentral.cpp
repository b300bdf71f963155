/*
 * Plays the Bluetooth LE central for a set of virtual peripherals, with power, scan and link state
 * under m_mutex and timed work on one TimerManager queue. A request from an adapter or a device
 * object checks and changes the state under the lock, then usually posts an action that reports
 * later through deliver. deliver takes the receiver's own delivery lock and is called only after
 * m_mutex is released. An attempt number on each peripheral lets a late action see that its link
 * was replaced. Services must be discovered on a connected link before read, subscribe or write is
 * accepted.
 */
#include "SimulatedCentral.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "BTLEMsg.h"
#include "CommsLog.h"
#include "IDevice.h"
#include "SimulatedBTLEDevice.h"
#include <VXCommDeviceFramework/DeviceHandle.h>

namespace VXCommDeviceFramework {

namespace {
// Passed to deviceEvent with events that carry no status; a failed write passes the peripheral's
// status instead.
constexpr int kNoValue = -1;
} // namespace

std::shared_ptr<SimulatedCentral> SimulatedCentral::create(std::shared_ptr<Clock> clock, Options options)
{
    // The central must be owned by a shared_ptr: post and addPeripheral use weak_from_this, and
    // makeNative uses shared_from_this. Without such an owner each posted action would find an
    // empty weak pointer and do nothing.
    return std::shared_ptr<SimulatedCentral>(new SimulatedCentral(std::move(clock), options));
}

std::shared_ptr<SimulatedCentral> SimulatedCentral::create(std::shared_ptr<Clock> clock)
{
    return create(std::move(clock), Options{});
}

// A null clock is replaced by the shared steady clock. m_queue is built from m_clock, so m_clock
// has to stay declared before it in the class.
SimulatedCentral::SimulatedCentral(std::shared_ptr<Clock> clock, Options options)
    : m_clock(clock ? std::move(clock) : SteadyClock::shared()), m_options(options), m_poweredOn(options.poweredOn),
      m_queue(std::make_unique<TimerManager>(m_clock))
{}

SimulatedCentral::~SimulatedCentral()
{
    // A running action holds a shared_ptr to the central (see post). If that is the last one, this
    // destructor runs on the loop thread, and a thread cannot join itself.
    if (!m_queue->isLoopThread()) {
        m_queue->shutdown();
        return;
    }
    // The last owner let go inside one of the queue's own actions: stop the loop now (no further
    // action runs) and let another thread join it once this action has returned.
    m_queue->shutdown();
    std::thread([queue = std::move(m_queue)]() mutable { queue.reset(); }).detach();
}

TimerId SimulatedCentral::post(Clock::time_point deadline, std::function<void()> action)
{
    // Each action keeps the central alive while it runs, and does nothing once it is going away.
    return m_queue->addTimer(deadline, [weak = weak_from_this(), action = std::move(action)] {
        if (const auto self = weak.lock()) {
            action();
        }
    });
}

TimerId SimulatedCentral::post(std::chrono::milliseconds delay, std::function<void()> action)
{
    // The delay counts on m_clock, so the clock given to create decides when an action is due. A
    // delay of zero is used to move a report from the caller's thread to the queue thread.
    return post(m_clock->now() + delay, std::move(action));
}

void SimulatedCentral::addPeripheral(std::shared_ptr<VirtualPeripheral> peripheral)
{
    if (!peripheral) {
        return;
    }
    std::lock_guard guard(m_mutex);
    // stateOf ignores case, so "AB12" is turned away when "ab12" is present. The peripheral added
    // first stays, and the new one gets no notification sink.
    if (stateOf(peripheral->identifier()) != nullptr) {
        logWarning("Simulated peripheral {} already exists", peripheral->identifier());
        return;
    }
    // The sink holds the central weakly because the central owns the peripheral; a strong
    // reference would tie the two into a cycle that is never freed.
    peripheral->setNotificationSink(
        [weak = weak_from_this(), id = peripheral->identifier()](
            const std::string& service, const std::string& characteristic, std::vector<std::uint8_t> bytes) {
            if (const auto self = weak.lock()) {
                self->pushed(id, service, characteristic, std::move(bytes));
            }
        });
    PeripheralState state;
    state.peripheral = std::move(peripheral);
    m_peripherals.push_back(std::move(state));
}

std::shared_ptr<VirtualPeripheral> SimulatedCentral::peripheral(const std::string& identifier) const
{
    std::lock_guard guard(m_mutex);
    const PeripheralState* state = stateOf(identifier);
    return state != nullptr ? state->peripheral : nullptr;
}

std::vector<std::shared_ptr<VirtualPeripheral>> SimulatedCentral::peripherals() const
{
    std::lock_guard guard(m_mutex);
    std::vector<std::shared_ptr<VirtualPeripheral>> all;
    for (const PeripheralState& state : m_peripherals) {
        all.push_back(state.peripheral);
    }
    return all;
}

bool SimulatedCentral::isPoweredOn() const
{
    std::lock_guard guard(m_mutex);
    return m_poweredOn;
}

void SimulatedCentral::setPoweredOn(bool on)
{
    std::vector<std::shared_ptr<NativeLink>> dropped;
    std::vector<std::shared_ptr<ScannerLink>> scanners;
    {
        std::lock_guard guard(m_mutex);
        // Setting the state it already has reports nothing.
        if (m_poweredOn == on) {
            return;
        }
        m_poweredOn = on;
        if (!on) {
            for (PeripheralState& state : m_peripherals) {
                // endLink is also true for a link that is still connecting, so an unfinished
                // attempt is reported as disconnected too. A link that is not idle has an owner:
                // attach sets the owner before the link state, and release ends the link before it
                // clears the owner.
                if (endLink(state)) {
                    dropped.push_back(state.owner);
                }
            }
            for (ScannerState& scanner : m_scanners) {
                // Scans do not resume when power returns; startScanning has to be called again.
                scanner.scanning = false;
                m_queue->deleteTimer(scanner.timer);
            }
        }
        for (const ScannerState& scanner : m_scanners) {
            scanners.push_back(scanner.link);
        }
    }
    // The lists are copies, so the reports run without m_mutex. Devices hear that their links are
    // gone before the scanners hear of the power change.
    post(std::chrono::milliseconds{0}, [dropped = std::move(dropped), scanners = std::move(scanners), on] {
        for (const auto& native : dropped) {
            native->connected.store(false);
            deliver(native, [](IDevice& device) { device.deviceEvent(NATIVE_EVENT_DISCONNECTED, kNoValue); });
        }
        for (const auto& scanner : scanners) {
            deliver(scanner, [on](ScannerLink& link) { link.power(on); });
        }
    });
}

void SimulatedCentral::setConnectBehaviour(const std::string& identifier, ConnectBehaviour behaviour)
{
    std::lock_guard guard(m_mutex);
    // Stored for the next attach; an attempt under way keeps the behaviour it read at its start.
    // An unknown identifier is ignored.
    if (PeripheralState* state = stateOf(identifier)) {
        state->behaviour = behaviour;
    }
}

bool SimulatedCentral::dropLink(const std::string& identifier)
{
    std::shared_ptr<NativeLink> owner;
    {
        std::lock_guard guard(m_mutex);
        PeripheralState* state = stateOf(identifier);
        // Unknown and idle peripherals give false and no report. endLink leaves the owner in
        // place, so it can still be told below.
        if (state == nullptr || !endLink(*state)) {
            return false;
        }
        owner = state->owner;
    }
    post(std::chrono::milliseconds{0}, [owner] {
        owner->connected.store(false);
        deliver(owner, [](IDevice& device) { device.deviceEvent(NATIVE_EVENT_DISCONNECTED, kNoValue); });
    });
    return true;
}

bool SimulatedCentral::isConnected(const std::string& identifier) const
{
    std::lock_guard guard(m_mutex);
    const PeripheralState* state = stateOf(identifier);
    // A link that is still connecting counts as not connected. This state changes under the lock,
    // while the connected flag of the native object may follow later on the queue.
    return state != nullptr && state->link == LinkState::connected;
}

std::shared_ptr<SimulatedCentral::ScannerLink> SimulatedCentral::addScanner(
    std::function<void(bool)> power,
    std::function<void(const VirtualPeripheral::Advertisement&, std::unique_ptr<INativeBTLEDevice>)> discovery)
{
    auto link = std::make_shared<ScannerLink>();
    link->power = std::move(power);
    link->discovery = std::move(discovery);
    {
        std::lock_guard guard(m_mutex);
        m_scanners.push_back(ScannerState{link, false, {}});
    }
    // A platform central reports its state once after it is created.
    post(std::chrono::milliseconds{0}, [this, link] {
        // Read when the action runs and not when the scanner was added, so a power change in
        // between is already included.
        const bool on = isPoweredOn();
        deliver(link, [on](ScannerLink& scanner) { scanner.power(on); });
    });
    return link;
}

void SimulatedCentral::removeScanner(const std::shared_ptr<ScannerLink>& scanner)
{
    {
        // Taking the delivery lock waits for a report in progress on another thread. Once alive is
        // false, later reports are skipped, so the scanner's callbacks may lose the object they
        // point to.
        std::lock_guard delivery(scanner->delivery);
        scanner->alive = false;
    }
    std::lock_guard guard(m_mutex);
    const auto found = std::ranges::find(m_scanners, scanner, &ScannerState::link);
    if (found != m_scanners.end()) {
        m_queue->deleteTimer(found->timer);
        m_scanners.erase(found);
    }
}

bool SimulatedCentral::startScanning(const std::shared_ptr<ScannerLink>& scanner)
{
    std::lock_guard guard(m_mutex);
    const auto found = std::ranges::find(m_scanners, scanner, &ScannerState::link);
    if (!m_poweredOn || found == m_scanners.end()) {
        return false;
    }
    // A second start leaves the running cycle alone. Otherwise two chains of advertise would run
    // for one scanner, and its single timer field could cancel only one of them.
    if (!found->scanning) {
        found->scanning = true;
        found->timer = post(std::chrono::milliseconds{0}, [this, scanner] { advertise(scanner); });
    }
    return true;
}

void SimulatedCentral::stopScanning(const std::shared_ptr<ScannerLink>& scanner)
{
    std::lock_guard guard(m_mutex);
    const auto found = std::ranges::find(m_scanners, scanner, &ScannerState::link);
    if (found != m_scanners.end()) {
        found->scanning = false;
        m_queue->deleteTimer(found->timer);
    }
}

void SimulatedCentral::advertise(const std::shared_ptr<ScannerLink>& scanner)
{
    std::vector<VirtualPeripheral::Advertisement> heard;
    {
        std::lock_guard guard(m_mutex);
        const auto found = std::ranges::find(m_scanners, scanner, &ScannerState::link);
        // The scan may have been stopped after this action left the queue, when deleting its timer
        // came too late.
        if (found == m_scanners.end() || !found->scanning) {
            return;
        }
        // The next pass is posted before the discoveries go out, so the timer field already names
        // it and a stopScanning called from a discovery callback cancels it.
        found->timer = post(m_options.advertisingInterval, [this, scanner] { advertise(scanner); });
        for (const PeripheralState& state : m_peripherals) {
            // A connected peripheral stops advertising, as the sensors do.
            if (state.link == LinkState::idle && state.peripheral->isAdvertising()) {
                heard.push_back(state.peripheral->advertisement());
            }
        }
    }
    for (const auto& advertisement : heard) {
        // Neither a name nor a service: nothing a stack could use, as the platform drops it.
        if (advertisement.name.empty() && advertisement.serviceUuids.empty()) {
            continue;
        }
        // Each advertisement gets a new object. If nobody takes it, its destructor calls release,
        // which leaves the peripheral alone because an object becomes the owner only through
        // attach.
        auto native = std::make_unique<SimulatedBTLEDevice>(shared_from_this(), advertisement.identifier);
        // The object is captured by reference because std::function needs a copyable callable and
        // a unique_ptr is not copyable. deliver runs the callable before it returns, so the
        // reference stays valid.
        deliver(scanner, [&](ScannerLink& link) { link.discovery(advertisement, std::move(native)); });
    }
}

std::unique_ptr<INativeBTLEDevice> SimulatedCentral::makeNative(const std::string& identifier)
{
    // Several objects may exist for one peripheral; which of them has the link is settled in
    // attach.
    if (peripheral(identifier) == nullptr) {
        return nullptr;
    }
    return std::make_unique<SimulatedBTLEDevice>(shared_from_this(), identifier);
}

void SimulatedCentral::attach(const std::shared_ptr<NativeLink>& native, IDevice& device)
{
    {
        std::lock_guard delivery(native->delivery);
        if (!native->alive) {
            return;
        }
        // Kept as a raw pointer and not cleared by detach, so the device must stay valid until
        // release, which the destructor of the native object calls.
        native->device = &device;
    }
    logDebug("Connecting device {}", device.getId());
    std::uint64_t attempt = 0;
    ConnectBehaviour behaviour = ConnectBehaviour::accept;
    bool known = false;
    {
        std::lock_guard guard(m_mutex);
        if (PeripheralState* state = stateOf(native->identifier)) {
            known = true;
            // A new attach takes the peripheral over; an earlier object's link ends silently.
            if (state->owner != native) {
                endLink(*state);
                if (state->owner) {
                    state->owner->connected.store(false);
                }
            }
            state->owner = native;
            // Each attach takes a new number, and endLink raises it as well. If this attach gets
            // 5, a detach makes it 6 and the next attach 7; an action still holding 5 then does
            // nothing.
            attempt = ++state->attempt;
            // While powered off an attempt is treated as refused: it fails after connectLatency
            // and not at once.
            behaviour = m_poweredOn ? state->behaviour : ConnectBehaviour::refuse;
            if (state->link == LinkState::connected) {
                behaviour = ConnectBehaviour::accept; // already up: confirm it again
            } else {
                state->link = LinkState::connecting;
            }
        }
    }
    if (!known) {
        behaviour = ConnectBehaviour::refuse;
    }
    // With ignore no answer is posted, so the link stays connecting until connectTimeout ends it.
    if (behaviour != ConnectBehaviour::ignore) {
        post(m_options.connectLatency, [this, native, attempt, behaviour] {
            bool current = false;
            {
                std::lock_guard guard(m_mutex);
                PeripheralState* state = stateOf(native->identifier);
                current = state != nullptr && state->owner == native && state->attempt == attempt;
                if (current) {
                    state->link = behaviour == ConnectBehaviour::accept ? LinkState::connected : LinkState::idle;
                }
            }
            if (!current) {
                return; // a later attempt or a detach took over
            }
            if (behaviour == ConnectBehaviour::accept) {
                // Set before the report, so code called from the device's event already sees the
                // link as up.
                native->connected.store(true);
                deliver(native, [](IDevice& device) { device.deviceEvent(NATIVE_EVENT_CONNECTED, kNoValue); });
            } else {
                deliver(native, [](IDevice& device) { device.deviceEvent(NATIVE_EVENT_CONNECTION_FAILED, kNoValue); });
            }
        });
    }
    // Each attempt has its own timeout, which can end only that attempt.
    post(m_options.connectTimeout, [this, native, attempt] { connectTimeout(native, attempt); });
}

void SimulatedCentral::connectTimeout(const std::shared_ptr<NativeLink>& native, std::uint64_t attempt)
{
    {
        std::lock_guard guard(m_mutex);
        PeripheralState* state = stateOf(native->identifier);
        // An answered attempt is left alone: accept made the link connected and refuse made it
        // idle. If connectTimeout is 20 ms and connectLatency 50 ms, the timeout comes first,
        // detach raises the attempt number, and the answer at 50 ms is dropped as outdated.
        if (state == nullptr || state->owner != native || state->attempt != attempt ||
            state->link != LinkState::connecting) {
            return;
        }
    }
    logDebug("Simulated peripheral {} did not connect in time", native->identifier);
    detach(native);
}

void SimulatedCentral::detach(const std::shared_ptr<NativeLink>& native)
{
    std::string id;
    {
        std::lock_guard delivery(native->delivery);
        if (native->device == nullptr || !native->alive) {
            return;
        }
        // The id is copied under the delivery lock, because the device may be released once the
        // lock is given up.
        id = native->device->getId();
    }
    logDebug("SimulatedBTLEDevice::detach() {}", id);
    bool linked = false;
    {
        std::lock_guard guard(m_mutex);
        // An object whose peripheral was taken over must not end the new owner's link. It still
        // gets the report below, but no second one.
        if (PeripheralState* state = stateOf(native->identifier); state != nullptr && state->owner == native) {
            linked = endLink(*state);
        }
    }
    deliver(native, [](IDevice& device) { device.deviceEvent(NATIVE_EVENT_DISCONNECTED, kNoValue); });
    if (linked) {
        // The central confirms the cancelled link later, as the platform does.
        post(std::chrono::milliseconds{0}, [native] {
            native->connected.store(false);
            deliver(native, [](IDevice& device) { device.deviceEvent(NATIVE_EVENT_DISCONNECTED, kNoValue); });
        });
    }
}

void SimulatedCentral::release(const std::shared_ptr<NativeLink>& native)
{
    {
        // Cuts off reports before the link is ended, so the device hears nothing from this point,
        // not even a disconnect. The lock also waits for a report in progress on another thread.
        std::lock_guard delivery(native->delivery);
        native->alive = false;
        native->device = nullptr;
    }
    std::lock_guard guard(m_mutex);
    // Only the owner ends the link. Clearing the owner drops the central's reference to the native
    // object and leaves the peripheral free for the next attach.
    if (PeripheralState* state = stateOf(native->identifier); state != nullptr && state->owner == native) {
        endLink(*state);
        state->owner = nullptr;
    }
    native->connected.store(false);
}

void SimulatedCentral::discoverServices(const std::shared_ptr<NativeLink>& native)
{
    logDebug("getAllServices()");
    std::vector<VirtualPeripheral::Service> services;
    std::uint64_t attempt = 0;
    {
        std::lock_guard guard(m_mutex);
        PeripheralState* state = linkedState(native, true);
        if (state == nullptr) {
            logDebug("SimulatedBTLEDevice::getAllServices() failed: {} not connected", native->identifier);
            return;
        }
        // A copy, so the list can be reported later without m_mutex.
        services = state->peripheral->services();
        attempt = state->attempt;
    }
    post(std::chrono::milliseconds{0}, [this, native, services = std::move(services), attempt] {
        {
            std::lock_guard guard(m_mutex);
            PeripheralState* state = linkedState(native, true);
            if (state == nullptr || state->attempt != attempt) {
                return; // the link went down meanwhile
            }
            // Set before the report, so a read or subscribe that the device makes from inside its
            // discovery event is accepted.
            state->discovered = true;
        }
        deliver(native, [&services](IDevice& device) {
            // All services are announced before the first characteristic, so the device knows
            // every service by the time characteristics refer to it.
            for (const auto& service : services) {
                device.addService(service.uuid);
            }
            for (const auto& service : services) {
                for (const auto& characteristic : service.characteristics) {
                    device.addServiceCharacteristic(service.uuid, characteristic.uuid, characteristic.properties);
                }
            }
            // The end of discovery is the last service's characteristics; none without services.
            if (!services.empty()) {
                device.deviceEvent(NATIVE_EVENT_SERVICES_DISCOVERED, kNoValue);
            }
        });
    });
}

void SimulatedCentral::read(const std::shared_ptr<NativeLink>& native, const std::string& service,
                            const std::string& characteristic)
{
    std::shared_ptr<VirtualPeripheral> peripheral;
    {
        std::lock_guard guard(m_mutex);
        PeripheralState* state = linkedState(native, true);
        // Before discovery the lookup is skipped and the read fails as it would for an unknown
        // characteristic. endLink clears the flag, so services must be discovered again after each
        // reconnect.
        const auto found = state != nullptr && state->discovered
                               ? state->peripheral->characteristic(service, characteristic)
                               : std::nullopt;
        if (!found) {
            logDebug("SimulatedBTLEDevice::readCharacteristic() failed");
            return;
        }
        if ((found->properties & GATT_READ) == 0) {
            logDebug("SimulatedBTLEDevice::readCharacteristic() {} is not readable", characteristic);
            return;
        }
        peripheral = state->peripheral;
    }
    post(std::chrono::milliseconds{0}, [this, native, peripheral, service, characteristic] {
        // The value is taken when the action runs, not when the read was asked for, and m_mutex is
        // not held while the peripheral computes it.
        const auto bytes = peripheral->read(service, characteristic, m_clock->now());
        const BTLEMsg message(service, characteristic, bytes.data(), static_cast<int>(bytes.size()), false);
        deliver(native, [&message](IDevice& device) { device.incomingMsg(message); });
    });
}

void SimulatedCentral::subscribe(const std::shared_ptr<NativeLink>& native, const std::string& service,
                                 const std::string& characteristic, const char* operation)
{
    std::lock_guard guard(m_mutex);
    PeripheralState* state = linkedState(native, true);
    const auto found = state != nullptr && state->discovered
                           ? state->peripheral->characteristic(service, characteristic)
                           : std::nullopt;
    if (!found || (found->properties & (GATT_NOTIFY | GATT_INDICATE)) == 0) {
        logDebug("SimulatedBTLEDevice::{}() failed", operation);
        return;
    }
    const auto key = std::make_pair(service, characteristic);
    // Subscribing and indicating share this table, so a repeated request of either kind keeps the
    // first timer. A second timer would deliver each value twice.
    if (state->subscriptions.contains(key)) {
        return;
    }
    if (found->notifyPeriod == std::chrono::milliseconds::zero()) {
        // The entry has no timer but is still needed: pushed and write look for the key before
        // they deliver anything.
        state->subscriptions.emplace(key, Subscription{TimerId{}, std::chrono::milliseconds::zero()});
        return; // only what the peripheral pushes
    }
    // Zero was handled above, so this only raises a negative period to 1 ms; with a negative one
    // each tick would be due before the last and the queue would never rest.
    const auto period = std::max(found->notifyPeriod, std::chrono::milliseconds{1});
    const auto deadline = m_clock->now() + period;
    // m_mutex is held until the entry is stored. notifyTick takes the same lock, so even a tick
    // that is due at once finds its subscription.
    const TimerId timer = post(
        deadline, [this, id = native->identifier, native, key, deadline] { notifyTick(id, native, key, deadline); });
    state->subscriptions.emplace(key, Subscription{timer, period});
}

void SimulatedCentral::pushed(const std::string& identifier, const std::string& service,
                              const std::string& characteristic, std::vector<std::uint8_t> bytes)
{
    // Only queued here: the peripheral may hold its own lock, which must never wait for ours.
    post(std::chrono::milliseconds{0},
         [this, identifier, key = std::make_pair(service, characteristic), bytes = std::move(bytes)] {
             std::shared_ptr<NativeLink> owner;
             {
                 std::lock_guard guard(m_mutex);
                 const PeripheralState* state = stateOf(identifier);
                 // Checked when the action runs, so bytes pushed just before a disconnect are
                 // dropped, as are bytes for a characteristic nobody subscribed to.
                 if (state == nullptr || state->link != LinkState::connected || !state->subscriptions.contains(key)) {
                     return;
                 }
                 owner = state->owner;
             }
             if (!owner) {
                 return;
             }
             const BTLEMsg message(key.first, key.second, bytes.data(), static_cast<int>(bytes.size()), false);
             deliver(owner, [&message](IDevice& device) { device.incomingMsg(message); });
         });
}

void SimulatedCentral::notifyTick(const std::string& identifier, const std::shared_ptr<NativeLink>& native,
                                  const std::pair<std::string, std::string>& key, Clock::time_point deadline)
{
    std::shared_ptr<VirtualPeripheral> peripheral;
    {
        std::lock_guard guard(m_mutex);
        PeripheralState* state = stateOf(identifier);
        // A tick that had already left the queue when its link ended, or when another object took
        // the peripheral over, stops here and posts no successor.
        if (state == nullptr || state->owner != native || state->link != LinkState::connected) {
            return;
        }
        const auto subscription = state->subscriptions.find(key);
        if (subscription == state->subscriptions.end()) {
            return;
        }
        // The next one is due a whole period after this one's deadline, so ticks never drift.
        const auto next = deadline + subscription->second.period;
        subscription->second.timer =
            post(next, [this, identifier, native, key, next] { notifyTick(identifier, native, key, next); });
        peripheral = state->peripheral;
    }
    // The peripheral is asked for the value at the deadline and not at the current time, so late
    // running does not alter the series. With a period of 250 ms and a subscription at 1000, the
    // ticks carry 1250, 1500 and 1750 even if the first runs at 1260.
    const auto bytes = peripheral->notification(key.first, key.second, deadline);
    const BTLEMsg message(key.first, key.second, bytes.data(), static_cast<int>(bytes.size()), false);
    deliver(native, [&message](IDevice& device) { device.incomingMsg(message); });
}

// True means that the write was queued, not that the peripheral took it. For a write with response
// the result follows as WRITE_DONE or WRITE_FAILED on the queue thread.
bool SimulatedCentral::write(const std::shared_ptr<NativeLink>& native, const BTLEMsg& message)
{
    const std::string service = message.service();
    const std::string characteristic = message.characteristic();
    const bool withResponse = message.requiresResponse();
    std::shared_ptr<VirtualPeripheral> peripheral;
    bool subscribed = false;
    {
        std::lock_guard guard(m_mutex);
        PeripheralState* state = linkedState(native, true);
        const auto found = state != nullptr && state->discovered
                               ? state->peripheral->characteristic(service, characteristic)
                               : std::nullopt;
        if (!found) {
            logDebug("SimulatedBTLEDevice::writeCharacteristic() failed");
            return false;
        }
        if (!withResponse && (found->properties & GATT_WRITE_WITHOUT_RESPONSE) == 0) {
            // Nothing would ever answer such a write: it is not started.
            logDebug("SimulatedBTLEDevice::writeCharacteristic() {} takes no write without response", characteristic);
            return false;
        }
        peripheral = state->peripheral;
        // Noted at the time of the call; a subscription made after it does not bring back the
        // response to this write.
        subscribed = state->subscriptions.contains(std::make_pair(service, characteristic));
    }
    const auto span = message.bytes();
    // Copied, because the action runs after this call has returned and the caller's message may be
    // gone by then.
    std::vector<std::uint8_t> bytes(span.begin(), span.end());
    post(std::chrono::milliseconds{0}, [native, peripheral, service, characteristic, bytes, withResponse, subscribed] {
        const auto result = peripheral->write(service, characteristic, bytes, withResponse);
        deliver(native, [&](IDevice& device) {
            if (withResponse) {
                if (result.status == 0) {
                    device.deviceEvent(NATIVE_EVENT_WRITE_DONE, kNoValue);
                } else {
                    // A refused write is reported as such, never as done.
                    device.deviceEvent(NATIVE_EVENT_WRITE_FAILED, result.status);
                }
            }
            // The peripheral's answer travels as a value of the same characteristic, so it needs a
            // subscription. It comes after WRITE_DONE, and a refused write brings none.
            if (result.status == 0 && subscribed && !result.response.empty()) {
                const BTLEMsg response(service, characteristic, result.response.data(),
                                       static_cast<int>(result.response.size()), false);
                device.incomingMsg(response);
            }
        });
    });
    return true;
}

// Call with m_mutex held, and use the result only while holding it: it points into m_peripherals.
// Null means that the identifier is unknown.
SimulatedCentral::PeripheralState* SimulatedCentral::stateOf(const std::string& identifier)
{
    // Identifiers are UUID texts: the platform matches them whatever their case, and the library
    // keeps them in lower case (in its preferences too).
    const std::string wanted = lowercaseIdentifier(identifier);
    const auto found = std::ranges::find_if(m_peripherals, [&wanted](const PeripheralState& state) {
        return lowercaseIdentifier(state.peripheral->identifier()) == wanted;
    });
    return found != m_peripherals.end() ? &*found : nullptr;
}

const SimulatedCentral::PeripheralState* SimulatedCentral::stateOf(const std::string& identifier) const
{
    return const_cast<SimulatedCentral*>(this)->stateOf(identifier);
}

// The gate for requests on a link, called with m_mutex held. Null when the peripheral is unknown,
// belongs to another object or is idle, so an object that was taken over cannot act on its
// successor's link.
SimulatedCentral::PeripheralState* SimulatedCentral::linkedState(const std::shared_ptr<NativeLink>& native,
                                                                 bool requireConnected)
{
    PeripheralState* state = stateOf(native->identifier);
    if (state == nullptr || state->owner != native || state->link == LinkState::idle) {
        return nullptr;
    }
    if (requireConnected && state->link != LinkState::connected) {
        return nullptr;
    }
    return state;
}

// Resets a link to idle with m_mutex held and returns whether it was connecting or connected,
// which tells the caller if there is a disconnect to report. It changes neither the owner nor the
// connected flag of the native object; the callers see to those. Calling it on an idle link only
// raises the attempt number.
bool SimulatedCentral::endLink(PeripheralState& state)
{
    for (const auto& [key, subscription] : state.subscriptions) {
        m_queue->deleteTimer(subscription.timer);
    }
    state.subscriptions.clear();
    state.discovered = false;
    const bool wasLinked = state.link != LinkState::idle;
    state.link = LinkState::idle;
    ++state.attempt; // pending completions of the ended link do nothing
    return wasLinked;
}

void SimulatedCentral::deliver(const std::shared_ptr<NativeLink>& native, const std::function<void(IDevice&)>& report)
{
    // Held for the whole report, so release cannot finish on another thread while the device is
    // still being called.
    std::lock_guard delivery(native->delivery);
    if (native->alive && native->device != nullptr) {
        report(*native->device);
    }
}

void SimulatedCentral::deliver(const std::shared_ptr<ScannerLink>& scanner,
                               const std::function<void(ScannerLink&)>& report)
{
    std::lock_guard delivery(scanner->delivery);
    // removeScanner clears alive under the same lock, so a report either completes before the
    // removal or does not start.
    if (scanner->alive) {
        report(*scanner);
    }
}

} // namespace VXCommDeviceFramework
