/*
 * Keeps a device's profiles, connection states and retry counts by device type, with one mutex
 * over all of them. Opening and closing are claimed in one locked step that marks the types and
 * returns them, so the caller can do the slow work without the lock. A type with more than two
 * retries reads as given up, whatever its stored state, until the counts are reset. A replaced
 * profile is parked until releaseReplaced or clear, so it can finish the call that replaced it.
 */
#include "AntChannels.h"

#include <algorithm>

#include "IANTProfile.h"
#include "IDevProfileControllable.h"

namespace VXCommDeviceFramework {

namespace {

// 0x13 is absent here although categoryByDeviceType counts it as a trainer, so
// controllableTrainerType does not pick it.
bool isTrainerType(int type)
{
    return type == 0x11 || type == 0x28 || type == 0x70 || type == 0x98;
}

} // namespace

// The first check only saves building a profile in vain; the insertion at the end decides. `fresh`
// is declared before the guard, so a profile that lost the race is destroyed after the mutex is
// released.
bool AntChannels::add(int deviceType, const std::function<std::unique_ptr<IANTProfile>()>& create)
{
    if (exists(deviceType)) {
        return false;
    }
    // Made outside the lock; a profile added meanwhile by another thread stays.
    std::shared_ptr<IANTProfile> fresh = create();
    if (!fresh) {
        return false;
    }
    std::lock_guard guard(m_mutex);
    return m_profiles.try_emplace(deviceType, std::move(fresh)).second;
}

void AntChannels::replace(int deviceType, std::unique_ptr<IANTProfile> profile)
{
    std::lock_guard guard(m_mutex);
    auto& slot = m_profiles[deviceType];
    if (slot) {
        m_replaced.push_back(std::move(slot));
    }
    slot = std::shared_ptr<IANTProfile>(std::move(profile));
}

// The swap moves the profiles to a local that outlives the lock, so their destructors run without
// the mutex held. Call it once no replaced profile is still running; holders of a shared pointer
// keep theirs alive.
void AntChannels::releaseReplaced()
{
    std::vector<std::shared_ptr<IANTProfile>> replaced;
    {
        std::lock_guard guard(m_mutex);
        replaced.swap(m_replaced);
    }
}

// States, retry counts and the adopted type number stay; clearing the flag alone makes trainer()
// return null.
void AntChannels::clear()
{
    std::map<int, std::shared_ptr<IANTProfile>> profiles;
    std::vector<std::shared_ptr<IANTProfile>> replaced;
    {
        std::lock_guard guard(m_mutex);
        profiles.swap(m_profiles);
        replaced.swap(m_replaced);
        m_hasTrainer = false;
    }
}

bool AntChannels::exists(int deviceType) const
{
    std::lock_guard guard(m_mutex);
    return m_profiles.contains(deviceType);
}

std::shared_ptr<IANTProfile> AntChannels::profile(int deviceType) const
{
    std::lock_guard guard(m_mutex);
    const auto found = m_profiles.find(deviceType);
    return found == m_profiles.end() ? nullptr : found->second;
}

std::vector<int> AntChannels::types() const
{
    std::lock_guard guard(m_mutex);
    std::vector<int> list;
    for (const auto& [type, profile] : m_profiles) {
        list.push_back(type);
    }
    return list;
}

// A snapshot: its shared pointers keep the profiles alive while the caller walks it without the
// lock, even if one is replaced meanwhile.
AntChannels::Profiles AntChannels::profiles() const
{
    std::lock_guard guard(m_mutex);
    return {m_profiles.begin(), m_profiles.end()};
}

// The type alone is not enough, the profile must also be controllable. The map is sorted, so with
// both 0x11 and 0x28 controllable the answer is 0x11.
int AntChannels::controllableTrainerType() const
{
    std::lock_guard guard(m_mutex);
    for (const auto& [type, profile] : m_profiles) {
        if (isTrainerType(type) && dynamic_cast<IDevProfileControllable*>(profile.get()) != nullptr) {
            return type;
        }
    }
    return -1;
}

void AntChannels::adoptTrainer(int deviceType)
{
    std::lock_guard guard(m_mutex);
    m_trainerType = deviceType;
    m_hasTrainer = true;
}

int AntChannels::trainerType() const
{
    std::lock_guard guard(m_mutex);
    return m_trainerType;
}

// Looks the profile up by type on each call, so a replacement for the adopted type is picked up
// without adopting again.
std::shared_ptr<IANTProfile> AntChannels::trainer() const
{
    std::lock_guard guard(m_mutex);
    if (!m_hasTrainer) {
        return nullptr;
    }
    const auto found = m_profiles.find(m_trainerType);
    return found == m_profiles.end() ? nullptr : found->second;
}

// The order of the tests is the priority: a device with 0x0B and 0x79 is a power meter, and adding
// 0x11 makes it a trainer.
DeviceCategory AntChannels::categoryByDeviceType() const
{
    std::lock_guard guard(m_mutex);
    auto has = [&](int type) { return m_profiles.contains(type); };
    if (has(0x70) || has(0x11) || has(0x28) || has(0x13) || has(0x98)) {
        return CATEGORY_TRAINER;
    }
    if (has(0x0B)) {
        return CATEGORY_POWERMETER;
    }
    if (has(0x79)) {
        return CATEGORY_SPEED_CADENCE;
    }
    if (has(0x7B)) {
        return CATEGORY_SPEED;
    }
    if (has(0x7A)) {
        return CATEGORY_CADENCE;
    }
    if (has(0x78)) {
        return CATEGORY_HR;
    }
    return CATEGORY_NONE;
}

// The caller must hold m_mutex. The third counted retry hides the stored state without changing
// it.
AntConnectionStatus AntChannels::statusLocked(int deviceType) const
{
    if (const auto retries = m_retries.find(deviceType); retries != m_retries.end() && retries->second > 2) {
        return ANT_STATUS_GIVEN_UP;
    }
    const auto found = m_status.find(deviceType);
    return found == m_status.end() ? ANT_STATUS_IDLE : found->second;
}

AntConnectionStatus AntChannels::status(int deviceType) const
{
    std::lock_guard guard(m_mutex);
    return statusLocked(deviceType);
}

// Counts stored states without the retry override, so a type stored as connecting still counts as
// connecting after three retries.
int AntChannels::count(AntConnectionStatus status) const
{
    std::lock_guard guard(m_mutex);
    return static_cast<int>(
        std::ranges::count_if(m_status, [status](const auto& entry) { return entry.second == status; }));
}

void AntChannels::setStatus(int deviceType, AntConnectionStatus status)
{
    std::lock_guard guard(m_mutex);
    m_status[deviceType] = status;
}

AntConnectionStatus AntChannels::close(int deviceType)
{
    std::lock_guard guard(m_mutex);
    return std::exchange(m_status[deviceType], ANT_STATUS_IDLE);
}

// Test and change share one lock: of two callers passing CONNECTING as `from`, the second finds
// CONNECTED and gets false. Without `from`, any state but CONNECTED is accepted.
bool AntChannels::markConnected(int deviceType, std::optional<AntConnectionStatus> from)
{
    std::lock_guard guard(m_mutex);
    const auto current = statusLocked(deviceType);
    if (from ? current != *from : current == ANT_STATUS_CONNECTED) {
        return false;
    }
    m_status[deviceType] = ANT_STATUS_CONNECTED;
    return true;
}

// A type without a stored state counts as idle and is opened; one that is closing is opened again,
// and one given up is skipped.
AntChannels::Profiles AntChannels::beginOpening()
{
    std::lock_guard guard(m_mutex);
    Profiles opening;
    for (const auto& [type, profile] : m_profiles) {
        const auto current = statusLocked(type);
        if (current == ANT_STATUS_IDLE || current == ANT_STATUS_CLOSING) {
            m_status[type] = ANT_STATUS_CONNECTING;
            opening.emplace_back(type, profile);
        }
    }
    return opening;
}

std::vector<int> AntChannels::beginClosing()
{
    std::lock_guard guard(m_mutex);
    std::vector<int> closing;
    for (const auto& [type, profile] : m_profiles) {
        const auto current = statusLocked(type);
        if (current == ANT_STATUS_CONNECTING || current == ANT_STATUS_CONNECTED) {
            m_status[type] = ANT_STATUS_CLOSING;
            closing.push_back(type);
        }
    }
    return closing;
}

// Types with up to two retries become idle. Given-up ones keep their stored state, and the result
// is how many of those are stored as connected.
int AntChannels::radioOff()
{
    std::lock_guard guard(m_mutex);
    int stillConnected = 0;
    for (auto& [type, state] : m_status) {
        const auto retries = m_retries.find(type);
        const bool givenUp = retries != m_retries.end() && retries->second > 2;
        if (!givenUp) {
            state = ANT_STATUS_IDLE;
        } else if (state == ANT_STATUS_CONNECTED) {
            ++stillConnected;
        }
    }
    return stillConnected;
}

void AntChannels::trackRetries(int deviceType)
{
    std::lock_guard guard(m_mutex);
    m_retries.try_emplace(deviceType, 0);
}

// Types not registered through trackRetries are ignored and so cannot become given up by retries.
void AntChannels::countRetry(int deviceType)
{
    std::lock_guard guard(m_mutex);
    if (const auto found = m_retries.find(deviceType); found != m_retries.end()) {
        ++found->second;
    }
}

// Zeroes the counts but keeps the entries, so tracking goes on and given-up types show their
// stored state again.
void AntChannels::resetRetries()
{
    std::lock_guard guard(m_mutex);
    for (auto& [type, count] : m_retries) {
        count = 0;
    }
}

} // namespace VXCommDeviceFramework
