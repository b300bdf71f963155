/*
 * Keeps the advertisement, the GATT database and the write log of a simulated peripheral, and
 * answers a central's reads, writes and notification requests. Reads and notifications share one
 * path: a subclass may compute the payload through measurement, otherwise the stored value is
 * returned. Writes are checked against the characteristic's properties, logged, offered to
 * handleWrite and stored if it declines. One mutex guards the state and stays held during these
 * hooks; a second guards the sink, so hooks can push notifications without locking the first
 * again.
 */
#include "VirtualPeripheral.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

namespace VXCommDeviceFramework {

namespace {

// Copies the characters only, with no terminating zero.
std::vector<std::uint8_t> textBytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

} // namespace

// The identifier is fixed from here on, which lets identifier() return a reference without the
// lock; setRssi changes another field.
VirtualPeripheral::VirtualPeripheral(Advertisement advertisement) : m_advertisement(std::move(advertisement)) {}

// Doubled braces are fmt's escape for literal ones, and `04x` pads in lower case: 0x180f gives
// "{0000180f-0000-1000-8000-00805f9b34fb}". Lookups compare the text exactly, so the case matters.
std::string VirtualPeripheral::uuid16(std::uint16_t assigned)
{
    return fmt::format("{{0000{:04x}-0000-1000-8000-00805f9b34fb}}", assigned);
}

VirtualPeripheral::Advertisement VirtualPeripheral::advertisement() const
{
    std::lock_guard guard(m_mutex);
    return m_advertisement;
}

void VirtualPeripheral::setRssi(int rssi)
{
    std::lock_guard guard(m_mutex);
    m_advertisement.rssi = rssi;
}

void VirtualPeripheral::setAdvertising(bool advertising)
{
    std::lock_guard guard(m_mutex);
    m_advertising = advertising;
}

bool VirtualPeripheral::isAdvertising() const
{
    std::lock_guard guard(m_mutex);
    return m_advertising;
}

// Adding may move the stored services in memory, so pointers from find must not outlive the lock
// under which they were obtained. A second service with the same UUID is kept, but lookups reach
// only the first.
void VirtualPeripheral::addService(Service service)
{
    std::lock_guard guard(m_mutex);
    m_services.push_back(std::move(service));
}

std::vector<VirtualPeripheral::Service> VirtualPeripheral::services() const
{
    std::lock_guard guard(m_mutex);
    return m_services;
}

std::optional<VirtualPeripheral::Characteristic>
VirtualPeripheral::characteristic(const std::string& service, const std::string& characteristic) const
{
    std::lock_guard guard(m_mutex);
    if (const Characteristic* found = find(service, characteristic)) {
        // Returns a copy, which stays valid after the lock is released.
        return *found;
    }
    return std::nullopt;
}

// Goes through addService, which locks the mutex, so it must not be called with the mutex held.
void VirtualPeripheral::addDeviceInformation(const Information& information)
{
    const auto string = [](std::uint16_t uuid, const std::string& text) {
        return Characteristic{uuid16(uuid), GATT_READ, textBytes(text)};
    };
    addService(Service{uuid16(0x180a),
                       {string(0x2a29, information.manufacturer), string(0x2a24, information.model),
                        string(0x2a25, information.serial), string(0x2a26, information.firmware)}});
}

// Subscribers are due a level once a minute.
void VirtualPeripheral::addBattery(std::uint8_t percent)
{
    addService(Service{uuid16(0x180f),
                       {Characteristic{uuid16(0x2a19), GATT_READ | GATT_NOTIFY, {percent}, std::chrono::minutes{1}}}});
}

// Pushes nothing; the new level is seen at the next read or scheduled notification. Without a
// prior addBattery it has no effect.
void VirtualPeripheral::setBatteryLevel(std::uint8_t percent)
{
    setValue(uuid16(0x180f), uuid16(0x2a19), {percent});
}

// An unknown service or characteristic is silently ignored. Do not call this from measurement or
// handleWrite: they run with the mutex held, and locking it again would deadlock.
void VirtualPeripheral::setValue(const std::string& service, const std::string& characteristic,
                                 std::vector<std::uint8_t> value)
{
    std::lock_guard guard(m_mutex);
    if (Characteristic* found = find(service, characteristic)) {
        found->value = std::move(value);
    }
}

std::vector<std::uint8_t> VirtualPeripheral::read(const std::string& service, const std::string& characteristic,
                                                  Clock::time_point now)
{
    // A read therefore also runs measurement and can advance a subclass's model, just as a
    // notification does.
    return notification(service, characteristic, now);
}

std::vector<std::uint8_t> VirtualPeripheral::notification(const std::string& service, const std::string& characteristic,
                                                          Clock::time_point now)
{
    std::lock_guard guard(m_mutex);
    // The subclass is asked first, so a computed payload takes precedence over the stored value.
    // If neither exists, the result is empty.
    if (auto computed = measurement(service, characteristic, now)) {
        return std::move(*computed);
    }
    const Characteristic* found = find(service, characteristic);
    return found != nullptr ? found->value : std::vector<std::uint8_t>{};
}

VirtualPeripheral::WriteResult VirtualPeripheral::write(const std::string& service, const std::string& characteristic,
                                                        const std::vector<std::uint8_t>& bytes, bool withResponse)
{
    std::lock_guard guard(m_mutex);
    Characteristic* found = find(service, characteristic);
    // The two kinds of write need different property bits: a characteristic with only GATT_WRITE
    // refuses a write without response.
    const std::uint8_t needed = withResponse ? GATT_WRITE : GATT_WRITE_WITHOUT_RESPONSE;
    if (found == nullptr || (found->properties & needed) == 0) {
        return WriteResult{kWriteNotPermitted, {}};
    }
    // Logged before the subclass decides, so writes it rejects are kept too; those refused above
    // for their properties are not.
    m_writes.push_back(ReceivedWrite{service, characteristic, bytes, withResponse});
    if (auto handled = handleWrite(service, characteristic, bytes)) {
        return std::move(*handled);
    }
    // `found` is still valid here because addService needs the mutex held by this call.
    found->value = bytes;
    return WriteResult{};
}

std::vector<VirtualPeripheral::ReceivedWrite> VirtualPeripheral::receivedWrites() const
{
    std::lock_guard guard(m_mutex);
    return m_writes;
}

// An empty sink turns delivery off. A push that has already copied the old sink may still call it
// after this returns.
void VirtualPeripheral::setNotificationSink(NotificationSink sink)
{
    std::lock_guard guard(m_sinkMutex);
    m_sink = std::move(sink);
}

// Neither checks the characteristic nor updates its stored value; it only forwards the bytes.
void VirtualPeripheral::pushNotification(const std::string& service, const std::string& characteristic,
                                         std::vector<std::uint8_t> bytes)
{
    // The sink is copied under its lock and called after release, so a sink that calls
    // setNotificationSink does not deadlock.
    NotificationSink sink;
    {
        std::lock_guard guard(m_sinkMutex);
        sink = m_sink;
    }
    if (sink) {
        sink(service, characteristic, std::move(bytes));
    }
}

std::optional<std::vector<std::uint8_t>> VirtualPeripheral::measurement(const std::string& /*service*/,
                                                                        const std::string& /*characteristic*/,
                                                                        Clock::time_point /*now*/)
{
    return std::nullopt;
}

std::optional<VirtualPeripheral::WriteResult> VirtualPeripheral::handleWrite(const std::string& /*service*/,
                                                                             const std::string& /*characteristic*/,
                                                                             const std::vector<std::uint8_t>& /*bytes*/)
{
    return std::nullopt;
}

VirtualPeripheral::Characteristic* VirtualPeripheral::find(const std::string& service,
                                                           const std::string& characteristic)
{
    // Casting const away is valid because this overload runs on a non-const object; the search
    // stays in one place.
    return const_cast<Characteristic*>(std::as_const(*this).find(service, characteristic));
}

// Looks for the characteristic only inside the named service, so one UUID may occur in several
// services. Returns null when either is missing. The caller must hold the mutex for as long as it
// uses the pointer.
const VirtualPeripheral::Characteristic* VirtualPeripheral::find(const std::string& service,
                                                                 const std::string& characteristic) const
{
    const auto owner = std::ranges::find(m_services, service, &Service::uuid);
    if (owner == m_services.end()) {
        return nullptr;
    }
    const auto found = std::ranges::find(owner->characteristics, characteristic, &Characteristic::uuid);
    return found != owner->characteristics.end() ? &*found : nullptr;
}

} // namespace VXCommDeviceFramework
