/*
 * Adds a gear and shifter service to the wahoo-dialect power trainer. Gear changes update the
 * stored status, for reads, and are also pushed to a subscriber; shifter presses are pushed only.
 */
#include "WahooBikePeripheral.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace VXCommDeviceFramework {

namespace {
const std::string kBikeService = "{a026ee0d-0a7d-4ab3-97fa-f1500f9feb8b}";
const std::string kStatus = "{a026e03a-0a7d-4ab3-97fa-f1500f9feb8b}";
const std::string kShifter = "{a026e03c-0a7d-4ab3-97fa-f1500f9feb8b}";
constexpr std::uint8_t kGearsValid = 0x01;
constexpr std::uint8_t kActive = 0x80;
} // namespace

WahooBikePeripheral::WahooBikePeripheral(Advertisement advertisement, const Information& information,
                                         std::uint32_t seed)
    : CyclingPowerVendorTrainer(Dialect::wahoo, std::move(advertisement), information, seed)
{
    const std::chrono::milliseconds pushed{0};
    // Building the status without the lock is fine here, as no other thread can reach the object
    // during construction.
    addService(Service{kBikeService,
                       {Characteristic{kStatus, GATT_READ | GATT_NOTIFY, statusLocked(), pushed},
                        Characteristic{kShifter, GATT_NOTIFY, {}, pushed}}});
}

// The caller holds the state mutex, so both gears belong to the same shift. Gears are sent as
// indices from 0, followed by the gear counts.
std::vector<std::uint8_t> WahooBikePeripheral::statusLocked() const
{
    return {kGearsValid,
            0x00,
            static_cast<std::uint8_t>(m_front),
            static_cast<std::uint8_t>(m_rear),
            static_cast<std::uint8_t>(kFrontGears),
            static_cast<std::uint8_t>(kRearGears)};
}

void WahooBikePeripheral::shiftTo(int front, int rear)
{
    std::vector<std::uint8_t> status;
    {
        std::lock_guard guard(stateMutex());
        // Out-of-range gears stop at the nearest end instead of being refused.
        m_front = std::clamp(front, 0, kFrontGears - 1);
        m_rear = std::clamp(rear, 0, kRearGears - 1);
        status = statusLocked();
    }
    // Must stay outside the locked block: setValue takes the same mutex and would deadlock.
    setValue(kBikeService, kStatus, status);
    pushNotification(kBikeService, kStatus, std::move(status));
}

void WahooBikePeripheral::pressShifter(std::uint16_t flags)
{
    std::vector<std::uint8_t> message{static_cast<std::uint8_t>(flags & 0xFF), static_cast<std::uint8_t>(flags >> 8)};
    // Appends one active byte per set flag: 0x0005 has two bits, so the message is 05 00 80 80.
    // With no flags, only the two flag bytes are sent.
    message.insert(message.end(), static_cast<std::size_t>(std::popcount(flags)), kActive);
    pushNotification(kBikeService, kShifter, std::move(message));
}

std::pair<int, int> WahooBikePeripheral::gears() const
{
    std::lock_guard guard(stateMutex());
    return {m_front, m_rear};
}

} // namespace VXCommDeviceFramework
