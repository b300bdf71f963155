/*
 * Turns the state of a TrainerModel into Cycling Power notifications with crank data, and lets
 * callers read back what the commands have set. Each notification moves the model to the present,
 * samples power and cadence from it, then turns the crank counter. The getters lock the
 * peripheral's mutex themselves; `measurement` does not, so its caller must hold it.
 */
#include "PoweredVendorTrainer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace VXCommDeviceFramework {

namespace {

constexpr std::uint16_t kCrankDataPresent = 0x0020;
constexpr std::uint8_t kCrankDataSupported = 0x08;

// Low byte first: 300 (0x012C) is sent as 2C 01.
void putU16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

} // namespace

PoweredVendorTrainer::PoweredVendorTrainer(Advertisement advertisement, const Information& information,
                                           std::uint32_t seed, std::vector<Characteristic> extra)
    : VirtualPeripheral(std::move(advertisement)), m_model(seed)
{
    std::vector<Characteristic> power{Characteristic{uuid16(0x2a63), GATT_NOTIFY, {}, kMeasurementPeriod},
                                      Characteristic{uuid16(0x2a65), GATT_READ, {kCrankDataSupported, 0, 0, 0}}};
    // The extra characteristics share the Cycling Power service, so they must join the list before
    // it is moved into `addService`.
    power.insert(power.end(), extra.begin(), extra.end());
    addService(Service{uuid16(0x1818), std::move(power)});
    addDeviceInformation(information);
    addBattery(100);
}

TrainerModel::Mode PoweredVendorTrainer::mode() const
{
    std::lock_guard guard(stateMutex());
    return m_model.mode();
}

std::optional<double> PoweredVendorTrainer::targetPower() const
{
    std::lock_guard guard(stateMutex());
    // Mode and target are read under one lock, so a command cannot change the mode between the
    // two.
    return m_model.mode() == TrainerModel::Mode::erg ? std::optional(m_model.targetPower()) : std::nullopt;
}

std::optional<double> PoweredVendorTrainer::resistanceLevel() const
{
    std::lock_guard guard(stateMutex());
    return m_model.mode() == TrainerModel::Mode::resistance ? std::optional(m_model.resistanceLevel()) : std::nullopt;
}

TrainerModel::Road PoweredVendorTrainer::road() const
{
    std::lock_guard guard(stateMutex());
    return m_model.road();
}

double PoweredVendorTrainer::totalMass() const
{
    std::lock_guard guard(stateMutex());
    return m_model.totalMass();
}

int PoweredVendorTrainer::refusedCommands() const
{
    std::lock_guard guard(stateMutex());
    return m_refused;
}

std::optional<std::vector<std::uint8_t>>
PoweredVendorTrainer::measurement(const std::string& service, const std::string& characteristic, Clock::time_point now)
{
    if (service != uuid16(0x1818) || characteristic != uuid16(0x2a63)) {
        return std::nullopt;
    }
    m_model.advance(now);
    // Power is sent as a signed 16-bit value, so 32767 is the highest it can carry; negative
    // samples become 0.
    const double watts = std::clamp(std::round(m_model.samplePower()), 0.0, 32767.0);
    m_crank.advance(now, std::max(0.0, m_model.sampleCadence()) / 60.0);
    std::vector<std::uint8_t> payload;
    putU16(payload, kCrankDataPresent);
    putU16(payload, static_cast<unsigned>(watts));
    // The count wraps on the wire: after 65535 revolutions comes 0, and receivers work with
    // differences.
    putU16(payload, m_crank.revolutions() & 0xffff);
    putU16(payload, m_crank.lastEventTime(1024));
    return payload;
}

} // namespace VXCommDeviceFramework
