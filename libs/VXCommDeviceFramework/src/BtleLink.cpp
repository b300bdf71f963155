/*
 * Holds a device's native Bluetooth handle and the set of services, characteristics and profiles
 * recorded for it, all guarded by one mutex. `addService` and `addCharacteristic` fill the current
 * set, and `clearServices` swaps in an empty one instead of emptying it in place. A caller that
 * works with profiles takes `currentSet` first and passes that set to the lookups; the raw
 * pointers they return are owned by the set, so they are valid only while the caller holds it.
 */
#include "BtleLink.h"

#include <algorithm>

#include "DevProfileFactory.h"
#include "IBTLEProfile.h"
#include "IDevProfileControllable.h"
#include "INativeBTLEDevice.h"
#include "IVexloTrainer.h"

namespace VXCommDeviceFramework {

namespace {

constexpr std::uint8_t kPropertyWriteAck = 0x08;

// True when any of the bits 0x04, 0x08, 0x20 or 0x40 is set: 0x18 passes through its 0x08 bit,
// 0x10 alone does not.
bool isWritable(std::uint8_t properties)
{
    return (properties & 0x6C) != 0;
}

bool listHas(const std::vector<BTLECharacteristic>& list, BTLECharacteristicUUID characteristic)
{
    return std::ranges::any_of(list, [&](const BTLECharacteristic& known) { return known.type == characteristic; });
}

} // namespace

std::shared_ptr<INativeBTLEDevice> BtleLink::native() const
{
    std::lock_guard guard(m_mutex);
    return m_native;
}

// The previous handle is returned rather than dropped here, so if this was its last owner, its
// destructor runs after the lock is released.
std::shared_ptr<INativeBTLEDevice> BtleLink::exchangeNative(std::shared_ptr<INativeBTLEDevice> native)
{
    std::lock_guard guard(m_mutex);
    return std::exchange(m_native, std::move(native));
}

// Callers must go on with the returned handle, which need not be `fresh`.
std::shared_ptr<INativeBTLEDevice> BtleLink::adopt(std::shared_ptr<INativeBTLEDevice> fresh)
{
    std::lock_guard guard(m_mutex);
    if (!m_native) {
        m_native = std::move(fresh);
    }
    // Another thread may have given it one meanwhile: that one stays (the fresh one is let go
    // with the caller's copy, after the lock).
    return m_native;
}

std::shared_ptr<BtleProfileSet> BtleLink::currentSet() const
{
    std::lock_guard guard(m_mutex);
    return m_set;
}

void BtleLink::clearServices()
{
    // Declared outside the locked block so that, when this is the last owner, the old set and its
    // profiles are destroyed with the mutex free.
    std::shared_ptr<BtleProfileSet> previous;
    {
        std::lock_guard guard(m_mutex);
        previous = std::exchange(m_set, std::make_shared<BtleProfileSet>());
    }
    // The old profiles go when the last message being handled by them returns.
}

bool BtleLink::addService(BTLEServiceUUID service)
{
    std::lock_guard guard(m_mutex);
    // A service already present keeps its characteristics and does not raise the changed flag.
    if (!m_set->services.try_emplace(service).second) {
        return false;
    }
    m_servicesChanged = true;
    return true;
}

bool BtleLink::takeServicesChanged()
{
    std::lock_guard guard(m_mutex);
    // Reading and resetting in one locked step means that only one of several callers gets a given
    // change.
    return std::exchange(m_servicesChanged, false);
}

// Works in two locked phases with the profile made between them, so `make` runs without the mutex.
// The first phase rejects duplicates and finds out whether a profile is needed; the second must
// check again, because another thread may have added the same characteristic meanwhile. Returns
// true only when the characteristic was added.
bool BtleLink::addCharacteristic(BTLEServiceUUID service, BTLECharacteristicUUID characteristic,
                                 std::uint8_t properties, const ProfileMaker& make)
{
    const BtleProfileId kind = DevProfileFactory::getBTLEProfileId(service, characteristic);
    bool needProfile = false;
    {
        std::lock_guard guard(m_mutex);
        if (const auto found = m_set->services.find(service);
            found != m_set->services.end() && listHas(found->second, characteristic)) {
            return false;
        }
        needProfile = !m_set->profiles.contains(kind);
    }
    // Made with no lock held; a profile of that kind added meanwhile stays.
    std::unique_ptr<IBTLEProfile> made = needProfile ? make(kind) : nullptr;
    // Locked after `made` is declared, so a profile that turns out not to be needed is destroyed
    // after the unlock.
    std::lock_guard guard(m_mutex);
    auto& set = *m_set;
    auto& list = set.services[service];
    if (listHas(list, characteristic)) {
        return false;
    }
    auto entry = set.profiles.find(kind);
    if (entry == set.profiles.end()) {
        // If `make` answered null, the null is stored too: the kind then counts as present and is
        // not made again in this set.
        entry = set.profiles.emplace(kind, std::move(made)).first;
    }
    auto* controllable = entry->second ? dynamic_cast<IDevProfileControllable*>(entry->second.get()) : nullptr;
    // Both are needed: a profile that implements the control interface and a characteristic that
    // can be written. A controllable profile seen only through unwritable characteristics is not
    // offered for control.
    const bool controllableWrite = controllable != nullptr && isWritable(properties);
    list.push_back({characteristic, properties, controllableWrite});
    if (controllableWrite) {
        // Several writable characteristics can share one profile kind; they yield a single entry.
        // The pointer is borrowed from the same set's `profiles`.
        set.controllables.try_emplace(kind, controllable);
    }
    return true;
}

bool BtleLink::hasService(BTLEServiceUUID service) const
{
    std::lock_guard guard(m_mutex);
    return m_set->services.contains(service);
}

bool BtleLink::hasCharacteristic(BTLEServiceUUID service, BTLECharacteristicUUID characteristic) const
{
    std::lock_guard guard(m_mutex);
    const auto found = m_set->services.find(service);
    return found != m_set->services.end() && listHas(found->second, characteristic);
}

bool BtleLink::characteristicWriteAck(BTLEServiceUUID service, BTLECharacteristicUUID characteristic) const
{
    std::lock_guard guard(m_mutex);
    const auto found = m_set->services.find(service);
    if (found == m_set->services.end()) {
        return false;
    }
    return std::ranges::any_of(found->second, [&](const BTLECharacteristic& c) {
        // Properties 0x0C give true and 0x04 gives false; an unrecorded characteristic also gives
        // false.
        return c.type == characteristic && (c.properties & kPropertyWriteAck) != 0;
    });
}

std::vector<std::string> BtleLink::services() const
{
    std::lock_guard guard(m_mutex);
    std::vector<std::string> list;
    for (const auto& [type, characteristics] : m_set->services) {
        list.push_back(BTLEServices::gattServiceUUID(type));
    }
    return list;
}

std::vector<std::tuple<std::string, std::string, std::uint8_t>> BtleLink::characteristics() const
{
    std::lock_guard guard(m_mutex);
    std::vector<std::tuple<std::string, std::string, std::uint8_t>> list;
    // A service without characteristics contributes no entry.
    for (const auto& [service, characteristics] : m_set->services) {
        for (const auto& characteristic : characteristics) {
            list.emplace_back(BTLEServices::gattServiceUUID(service),
                              BTLEServices::gattCharacteristicUUID(characteristic.type), characteristic.properties);
        }
    }
    return list;
}

DeviceCategory BtleLink::categoryByServices() const
{
    std::lock_guard guard(m_mutex);
    const auto& services = m_set->services;
    auto has = [&](BTLEServiceUUID service) { return services.contains(service); };
    // The order decides for devices that match several tests: Tacx plus cycling power is a
    // trainer, not a power meter. The Wahoo service counts only together with cycling power; alone
    // it gives CATEGORY_NONE.
    if (has(SERVICE_DEZEDOZ_MACHINE) || has(SERVICE_VEXLO) || has(SERVICE_ELITE) || has(SERVICE_TACX) ||
        has(SERVICE_TECHNOGYM) || has(SERVICE_KINETIC) || (has(SERVICE_WAHOO) && has(SERVICE_CYCLING_POWER))) {
        return CATEGORY_TRAINER;
    }
    if (has(SERVICE_CYCLING_POWER)) {
        return CATEGORY_POWERMETER;
    }
    if (has(SERVICE_SPEED_CADENCE)) {
        return CATEGORY_SPEED_CADENCE;
    }
    if (has(SERVICE_HEART_RATE)) {
        return CATEGORY_HR;
    }
    return CATEGORY_NONE;
}

// The first match wins, so a device with both the Vexlo and Elite services gives 67; 0 means that
// none of the five matched.
int BtleLink::manufacturerByServices() const
{
    std::lock_guard guard(m_mutex);
    const auto& services = m_set->services;
    if (services.contains(SERVICE_VEXLO)) {
        return 67;
    }
    if (services.contains(SERVICE_ELITE)) {
        return 86;
    }
    if (services.contains(SERVICE_KINETIC)) {
        return 121;
    }
    if (services.contains(SERVICE_TECHNOGYM)) {
        return 111;
    }
    if (services.contains(SERVICE_SARIS)) {
        return 9;
    }
    return 0;
}

// Returns a copy, so the caller can walk it without the lock. The lock is needed even for a set
// passed in, since `addCharacteristic` may be inserting into that same set.
BtleLink::Controllables BtleLink::controllables(const BtleProfileSet& set) const
{
    std::lock_guard guard(m_mutex);
    return {set.controllables.begin(), set.controllables.end()};
}

IDevProfileControllable* BtleLink::controllable(const BtleProfileSet& set, BtleProfileId kind) const
{
    std::lock_guard guard(m_mutex);
    const auto found = set.controllables.find(kind);
    return found == set.controllables.end() ? nullptr : found->second;
}

// Null either when the set has no profile of that kind or when the stored profile is itself null.
IBTLEProfile* BtleLink::findProfile(const BtleProfileSet& set, BTLEServiceUUID service,
                                    BTLECharacteristicUUID characteristic) const
{
    std::lock_guard guard(m_mutex);
    const auto found = set.profiles.find(DevProfileFactory::getBTLEProfileId(service, characteristic));
    return found == set.profiles.end() ? nullptr : found->second.get();
}

bool BtleLink::hasControllables() const
{
    std::lock_guard guard(m_mutex);
    return !m_set->controllables.empty();
}

bool BtleLink::hasControllable(BtleProfileId kind) const
{
    std::lock_guard guard(m_mutex);
    return m_set->controllables.contains(kind);
}

std::shared_ptr<IVexloTrainer> BtleLink::vexloTrainer() const
{
    std::lock_guard guard(m_mutex);
    for (const auto& [kind, profile] : m_set->controllables) {
        if (auto* maker = dynamic_cast<IVexloTrainer*>(profile)) {
            // The returned pointer shares ownership of the whole set while pointing at the trainer
            // inside it, so the trainer outlives a later `clearServices` for as long as the caller
            // keeps it.
            return {m_set, maker};
        }
    }
    return nullptr;
}

} // namespace VXCommDeviceFramework
