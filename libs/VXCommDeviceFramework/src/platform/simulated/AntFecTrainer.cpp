/*
 * Simulates an FE-C trainer whose broadcasts and commands meet in one TrainerModel. page first
 * serves a pending request, then the rare scheduled pages, and otherwise alternates general and
 * power data by the parity of the count. handle decodes control pages into model settings, and
 * merely notes a request that the next page call answers. The getters lock the device's mutex;
 * page and handle do not, and depend on it being held.
 */
#include "AntFecTrainer.h"

#include <cmath>

#include "ANTMsg.h"

namespace VXCommDeviceFramework {

AntFecTrainer::AntFecTrainer(int deviceNumber, std::uint32_t seed)
    : SimulatedAntDevice(deviceNumber, 0x11), m_model(seed)
{}

TrainerModel::Mode AntFecTrainer::mode() const
{
    std::lock_guard guard(mutex());
    return m_model.mode();
}

double AntFecTrainer::targetPower() const
{
    std::lock_guard guard(mutex());
    return m_model.targetPower();
}

double AntFecTrainer::steadyPower() const
{
    std::lock_guard guard(mutex());
    return m_model.steadyPower();
}

int AntFecTrainer::targetPowerPages() const
{
    std::lock_guard guard(mutex());
    return m_targetPages;
}

SimulatedAntDevice::Page AntFecTrainer::page(Clock::time_point now, std::uint64_t count)
{
    m_model.advance(now);
    // One request is held at a time, and a newer one replaces it. It is cleared before it is
    // looked at, so it is answered once, and an unsupported number falls through to the normal
    // rotation.
    if (m_requested) {
        const int requested = *m_requested;
        m_requested.reset();
        if (requested == 80) {
            return manufacturerPage(2);
        }
        if (requested == 54) {
            return {54, 0xFF, 0xFF, 0xFF, 0xFF, 0xE8, 0x03, 0x07};
        }
    }
    // The slots 31 and 63 are both odd, so the rare pages displace power pages and never a general
    // page.
    if (count % 64 == 31) {
        return manufacturerPage(2);
    }
    if (count % 64 == 63) {
        // Capabilities: maximum resistance 1000 N; basic resistance, target power and simulation.
        return {54, 0xFF, 0xFF, 0xFF, 0xFF, 0xE8, 0x03, 0x07};
    }
    const auto elapsed = std::chrono::duration<double>(m_model.elapsed()).count();
    constexpr std::uint8_t kInUse = 0x30; // FE state 3 in the high nibble of byte 7
    if (count % 2 == 0) {
        // Speed goes out in mm/s, low byte first: 10 m/s is 10000 = 0x2710, sent as 10 27.
        const auto speed = static_cast<std::uint16_t>(std::lround(m_model.speed() * 1000.0));
        // The time wraps every 64 s and the distance every 256 m: after 70 s, 280 quarter seconds
        // are sent as 24.
        const auto quarterSeconds = static_cast<std::uint8_t>(static_cast<std::int64_t>(elapsed * 4.0) & 0xFF);
        const auto distance = static_cast<std::uint8_t>(static_cast<std::int64_t>(m_model.distance()) & 0xFF);
        return {16,
                25,
                quarterSeconds,
                distance,
                static_cast<std::uint8_t>(speed & 0xFF),
                static_cast<std::uint8_t>(speed >> 8),
                0xFF,
                kInUse};
    }
    // The page has 12 bits for power, and the cap at 0xFFE keeps the all-ones value 0xFFF from
    // being sent as a reading.
    const auto power = static_cast<std::uint16_t>(std::min<long>(std::lround(m_model.samplePower()), 0xFFE));
    const auto cadence = static_cast<std::uint8_t>(std::lround(m_model.sampleCadence()));
    // Event count and sum move together, and only when a power page is really sent, so differences
    // between two pages stay consistent. The sum wraps at 16 bits: 65500 + 250 becomes 214.
    ++m_events;
    m_accumulatedPower = static_cast<std::uint16_t>(m_accumulatedPower + power);
    return {25,
            m_events,
            cadence,
            static_cast<std::uint8_t>(m_accumulatedPower & 0xFF),
            static_cast<std::uint8_t>(m_accumulatedPower >> 8),
            static_cast<std::uint8_t>(power & 0xFF),
            static_cast<std::uint8_t>((power >> 8) & 0x0F),
            kInUse};
}

void AntFecTrainer::handle(const ANTMsg& msg)
{
    switch (msg.pageId()) {
    case 48:
        m_model.setResistanceLevel(msg.byteAt(7) * 0.5);
        return;
    case 49:
        ++m_targetPages;
        // Quarter watts: 800 sets 200 W.
        m_model.setTargetPower(msg.u16At(6) * 0.25);
        return;
    case 50: {
        auto road = m_model.road();
        // A field of all ones means "not given" here and in the pages below; starting from the
        // current road keeps its old value.
        if (msg.byteAt(5) != 0xFF) {
            road.windCoefficient = msg.byteAt(5) * 0.01;
        }
        if (msg.byteAt(6) != 0xFF) {
            // The byte is km/h shifted by 127 so that it can be negative: 137 is 10 km/h, stored
            // as about 2.78 m/s.
            road.windSpeed = (msg.byteAt(6) - 127) / 3.6;
        }
        if (msg.byteAt(7) != 0xFF) {
            road.drafting = msg.byteAt(7) * 0.01;
        }
        m_model.setRoad(road);
        return;
    }
    case 51: {
        auto road = m_model.road();
        if (msg.u16At(5) != 0xFFFF) {
            // Hundredths of a percent shifted by 20000: 20500 is a grade of 5 %, 19500 one of -5
            // %.
            road.grade = (msg.u16At(5) - 20000) * 0.01;
        }
        if (msg.byteAt(7) != 0xFF) {
            road.rolling = msg.byteAt(7) * 5e-5;
        }
        m_model.setRoad(road);
        return;
    }
    case 55: {
        if (msg.u16At(1) != 0xFFFF) {
            m_riderKg = msg.u16At(1) * 0.01;
        }
        // The 12-bit bike weight has its low four bits in the high nibble of byte 4: 0x80 and 0x0C
        // give 200, which is 10 kg.
        const int bike = (msg.byteAt(4) >> 4) | (msg.byteAt(5) << 4);
        if (bike != 0xFFF) {
            m_bikeKg = bike * 0.05;
        }
        // Both weights are kept as members because the model takes them together, even when the
        // page gives only one.
        m_model.setWeights(m_riderKg, m_bikeKg);
        return;
    }
    case 70:
        m_requested = msg.requestedPage();
        return;
    default:
        return;
    }
}

} // namespace VXCommDeviceFramework
