/*
 * Simulates a trainer in both directions on one TrainerModel. page advances the model to the
 * current time and encodes one of its values, chosen by the message count in a cycle of eight;
 * handle checks a command's guard bytes, records it and changes the road or the weight that later
 * pages build on. The getters lock the device's mutex, while page and handle touch the same
 * members without locking and rely on the mutex being held around them.
 */
#include "AntCorsaTrainer.h"

#include <algorithm>
#include <cmath>

#include "ANTMsg.h"
#include "SimulatedANTAdapter.h"
#include "VexloTrainerPeripheral.h"

namespace VXCommDeviceFramework {

namespace {
constexpr int kPrivateRf = 40;

SimulatedAntDevice::Page valuePage(int page, int value)
{
    // Clamping keeps a negative or oversized value from wrapping in 16 bits. The high byte goes
    // first: 250 W arrives as 2500 = 0x09C4 and is sent as 09 C4.
    const auto held = static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF));
    return {static_cast<std::uint8_t>(page),        0xFF, 0xFF, 0xFF, static_cast<std::uint8_t>(held >> 8),
            static_cast<std::uint8_t>(held & 0xFF), 0x00, 0x00};
}

double signedValue(const ANTMsg& msg)
{
    // Sign and magnitude are separate: bytes 01 01 F4 from byte 4 on mean -500, which handle turns
    // into a grade of -5 %.
    const int magnitude = (msg.byteAt(5) << 8) | msg.byteAt(6);
    return msg.byteAt(4) == 1 ? -magnitude : magnitude;
}
} // namespace

// The guard is copied once from the test secrets, which must hold a maintenance guard by then
// because it is dereferenced unchecked.
AntCorsaTrainer::AntCorsaTrainer(int deviceNumber, std::uint32_t seed)
    : SimulatedAntDevice(deviceNumber, kDeviceType, SimulatedANTAdapter::testNetworkKeys().vexloPrivate, kPrivateRf),
      m_guard(*VexloTrainerPeripheral::testSecrets().maintenanceGuard), m_model(seed)
{}

TrainerModel::Road AntCorsaTrainer::road() const
{
    std::lock_guard guard(mutex());
    return m_model.road();
}

double AntCorsaTrainer::totalMass() const
{
    std::lock_guard guard(mutex());
    return m_model.totalMass();
}

std::vector<SimulatedAntDevice::Page> AntCorsaTrainer::commands() const
{
    std::lock_guard guard(mutex());
    return m_commands;
}

int AntCorsaTrainer::refusedCommands() const
{
    std::lock_guard guard(mutex());
    return m_refused;
}

SimulatedAntDevice::Page AntCorsaTrainer::page(Clock::time_point now, std::uint64_t count)
{
    m_model.advance(now);
    switch (count % 8) {
    case 0:
    case 3:
        return valuePage(7, static_cast<int>(std::lround(m_model.samplePower() * 10.0)));
    case 1:
    case 4:
        // 36 is 3.6 for m/s to km/h times 10 for tenths: 10 m/s is sent as 360.
        return valuePage(2, static_cast<int>(std::lround(m_model.speed() * 36.0)));
    case 2:
    case 5: {
        // Cadence is a single byte in byte 4, where valuePage would put the high half of a word,
        // so both value bytes are overwritten.
        Page cadence = valuePage(4, 0);
        cadence[4] = static_cast<std::uint8_t>(std::clamp(std::lround(m_model.sampleCadence()), 0L, 255L));
        cadence[5] = 0;
        return cadence;
    }
    case 6:
        return {
            0x50, 0xFF, 0xFF, 0x01, static_cast<std::uint8_t>(kManufacturer), 0x00, static_cast<std::uint8_t>(kModel),
            0x00};
    default:
        return {0x10, 0xFF, 0xFF, 0xFF, '0', '2', '1', '5'};
    }
}

void AntCorsaTrainer::handle(const ANTMsg& msg)
{
    const int type = msg.byteAt(0);
    // Pages outside 3 to 7 are dropped before the guard check and so do not count as refused.
    if (type < 3 || type > 7) {
        return; // the inherited FE-C pages: not modelled
    }
    const bool guarded = msg.byteAt(1) == m_guard[0] && msg.byteAt(2) == m_guard[1] && msg.byteAt(3) == m_guard[2];
    if (!guarded) {
        ++m_refused;
        return;
    }
    Page received{};
    for (int i = 0; i < 8; ++i) {
        received[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(msg.byteAt(i));
    }
    m_commands.push_back(received);
    // Works on a copy of the current road so that a command changes its one field and keeps the
    // others; the weight command returns before the road is written back.
    TrainerModel::Road road = m_model.road();
    const int word = (msg.byteAt(4) << 8) | msg.byteAt(5);
    switch (type) {
    case 3:
        m_model.setWeights(msg.byteAt(4), 0);
        return;
    case 4:
        road.grade = signedValue(msg) / 100.0;
        break;
    case 5:
        road.rolling = word / 1000.0;
        break;
    case 6:
        road.windSpeed = signedValue(msg) / 3.6;
        break;
    default:
        road.drafting = word / 1000.0;
        break;
    }
    m_model.setRoad(road);
}

} // namespace VXCommDeviceFramework
