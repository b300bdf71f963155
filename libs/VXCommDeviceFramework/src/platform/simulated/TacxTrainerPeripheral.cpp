/*
 * Runs two paths over one pair of framed characteristics. Going out, measurement advances the
 * model, nextPage picks a page and frame wraps it. Coming in, handleWrite checks the frame and
 * cuts out the page, and apply turns it into a model setting or queues pages to send. That queue
 * joins the two paths: requested pages leave through later measurements, ahead of the regular
 * pattern. The public getters take the state mutex, while measurement, handleWrite and their
 * helpers take no lock themselves.
 */
#include "TacxTrainerPeripheral.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <span>
#include <utility>

#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {

const std::string kService = "{6e40fec1-b5a3-f393-e0a9-e50e24dcca9e}";
const std::string kNotification = "{6e40fec2-b5a3-f393-e0a9-e50e24dcca9e}";
const std::string kControlPoint = "{6e40fec3-b5a3-f393-e0a9-e50e24dcca9e}";

constexpr std::uint8_t kSync = 0xA4;
constexpr std::uint8_t kFrameLength = 0x09; // channel byte plus the 8-byte page
constexpr std::uint8_t kBroadcastData = 0x4E;
constexpr std::uint8_t kAcknowledgedData = 0x4F;
constexpr std::size_t kFrameSize = 13;

constexpr std::uint8_t kInUse = 3 << 4; // FE state in the high nibble of the last byte
constexpr std::uint8_t kTrainerType = 25;
constexpr std::uint16_t kMaxResistanceNewton = 2000;
// The pages apply agrees to queue. Pages 16 and 25 are left out; they come round in the regular
// pattern anyway.
constexpr std::uint8_t kPagesToRequest[] = {54, 80, 81};

std::uint8_t low(unsigned value)
{
    return static_cast<std::uint8_t>(value & 0xff);
}
std::uint8_t high(unsigned value)
{
    return static_cast<std::uint8_t>((value >> 8) & 0xff);
}

// Clamps while still a double, because converting a negative or too large double to unsigned is
// undefined. Callers pass a limit one below the all-ones value of their field, which FE-C reserves
// for "invalid".
unsigned rounded(double value, unsigned limit)
{
    return static_cast<unsigned>(std::clamp(std::round(value), 0.0, static_cast<double>(limit)));
}

/// The exclusive-or of `bytes`, as an ANT frame's checksum.
std::uint8_t checksumOf(std::span<const std::uint8_t> bytes)
{
    return std::accumulate(bytes.begin(), bytes.end(), std::uint8_t{0},
                           [](std::uint8_t sum, std::uint8_t byte) { return static_cast<std::uint8_t>(sum ^ byte); });
}

std::vector<std::uint8_t> frame(std::uint8_t messageId, const TacxTrainerPeripheral::Page& page)
{
    std::vector<std::uint8_t> out{kSync, kFrameLength, messageId, TacxTrainerPeripheral::kChannel};
    out.insert(out.end(), page.begin(), page.end());
    // The checksum covers all bytes so far, sync included, and is computed before it is appended
    // as the 13th byte.
    out.push_back(checksumOf(out));
    return out;
}

bool validFrame(const std::vector<std::uint8_t>& bytes)
{
    // The size is tested first, so the indexing after it stays in bounds. The channel byte is not
    // compared with kChannel; it only counts toward the checksum.
    if (bytes.size() != kFrameSize || bytes[0] != kSync || bytes[1] != kFrameLength ||
        (bytes[2] != kAcknowledgedData && bytes[2] != kBroadcastData)) {
        return false;
    }
    return checksumOf(std::span(bytes).first(kFrameSize - 1)) == bytes[kFrameSize - 1];
}

} // namespace

TacxTrainerPeripheral::TacxTrainerPeripheral(Advertisement advertisement, const Information& information,
                                             std::uint32_t serialNumber, std::uint32_t seed)
    : VirtualPeripheral(std::move(advertisement)), m_model(seed), m_serialNumber(serialNumber)
{
    addService(Service{kService,
                       {Characteristic{kNotification, GATT_NOTIFY, {}, kPagePeriod},
                        Characteristic{kControlPoint, GATT_WRITE | GATT_WRITE_WITHOUT_RESPONSE, {}}}});
    addDeviceInformation(information);
    addBattery(100);
}

TrainerModel::Mode TacxTrainerPeripheral::mode() const
{
    std::lock_guard guard(stateMutex());
    return m_model.mode();
}

std::optional<double> TacxTrainerPeripheral::targetPower() const
{
    std::lock_guard guard(stateMutex());
    // The model keeps its last target when another mode takes over, so the mode has to be checked
    // before the value is handed out.
    return m_model.mode() == TrainerModel::Mode::erg ? std::optional(m_model.targetPower()) : std::nullopt;
}

std::optional<double> TacxTrainerPeripheral::resistanceLevel() const
{
    std::lock_guard guard(stateMutex());
    return m_model.mode() == TrainerModel::Mode::resistance ? std::optional(m_model.resistanceLevel()) : std::nullopt;
}

TrainerModel::Road TacxTrainerPeripheral::road() const
{
    std::lock_guard guard(stateMutex());
    return m_model.road();
}

TacxTrainerPeripheral::UserSettings TacxTrainerPeripheral::userSettings() const
{
    std::lock_guard guard(stateMutex());
    return m_user;
}

int TacxTrainerPeripheral::rejectedFrames() const
{
    std::lock_guard guard(stateMutex());
    return m_rejected;
}

std::optional<std::vector<std::uint8_t>>
TacxTrainerPeripheral::measurement(const std::string& service, const std::string& characteristic, Clock::time_point now)
{
    if (service != kService || characteristic != kNotification) {
        return std::nullopt;
    }
    // Time moves before the page is built, so the page shows the state at `now`.
    m_model.advance(now);
    return frame(kBroadcastData, nextPage());
}

TacxTrainerPeripheral::Page TacxTrainerPeripheral::nextPage()
{
    // Requested pages go first and leave m_sent alone, so the regular pattern is delayed, not
    // shortened, and resumes where it stopped.
    if (!m_requested.empty()) {
        const std::uint8_t number = m_requested.front();
        m_requested.pop_front();
        return page(number);
    }
    // The trainer's own pattern: identity first and then every 16 frames, the two data pages
    // taking turns in between.
    const std::uint64_t slot = m_sent++ % 32;
    // The slots run 80, 16, 25, 16 and so on up to slot 15, then 81 at slot 16, then 16 and 25
    // again. At one frame per 250 ms the full round of 32 takes 8 seconds.
    if (slot == 0) {
        return page(80);
    }
    if (slot == 16) {
        return page(81);
    }
    return page(slot % 2 == 1 ? 16 : 25);
}

// Building page 25 has side effects: it counts an event, adds to the accumulated power and draws
// noise samples. Call this once for each frame sent, not to peek at a page.
TacxTrainerPeripheral::Page TacxTrainerPeripheral::page(std::uint8_t number)
{
    switch (number) {
    case 16: {
        // Quarter seconds in one byte: 10.3 s gives 41, and the count wraps every 64 s. Distance
        // wraps likewise every 256 m, so receivers have to add up differences.
        const auto quarters = std::chrono::duration_cast<std::chrono::milliseconds>(m_model.elapsed()).count() / 250;
        // Millimetres per second: 8.5 m/s is 8500, sent as 0x34, 0x21.
        const unsigned speed = rounded(m_model.speed() * 1000.0, 0xFFFE);
        return Page{16,
                    kTrainerType,
                    low(static_cast<unsigned>(quarters)),
                    low(static_cast<unsigned>(m_model.distance())),
                    low(speed),
                    high(speed),
                    0xFF,                                      // no heart rate
                    static_cast<std::uint8_t>(0x04 | kInUse)}; // distance counted
    }
    case 25: {
        const unsigned power = rounded(m_model.samplePower(), 0xFFE);
        const unsigned cadence = rounded(m_model.sampleCadence(), 0xFE);
        // Adds the same rounded sample that is sent as instantaneous power, so a receiver can
        // divide the power difference by the event difference to get the average. The sum wraps at
        // 65536: 65500 plus 200 gives 164.
        m_accumulatedPower = static_cast<std::uint16_t>(m_accumulatedPower + power);
        ++m_events;
        return Page{25,
                    m_events,
                    static_cast<std::uint8_t>(cadence),
                    low(m_accumulatedPower),
                    high(m_accumulatedPower),
                    low(power),
                    static_cast<std::uint8_t>((power >> 8) & 0x0F), // no trainer status bits
                    kInUse};
    }
    case 54:
        return Page{54,  0xFF, 0xFF, 0xFF, 0xFF, low(kMaxResistanceNewton), high(kMaxResistanceNewton),
                    0x07}; // basic resistance, target power, simulation
    case 80:
        return Page{80, 0xFF, 0xFF, 0x01, low(kManufacturer), high(kManufacturer), low(kModel), high(kModel)};
    case 81:
        return Page{81,
                    0xFF,
                    3, // software 5.3
                    5,
                    static_cast<std::uint8_t>(m_serialNumber & 0xff),
                    static_cast<std::uint8_t>((m_serialNumber >> 8) & 0xff),
                    static_cast<std::uint8_t>((m_serialNumber >> 16) & 0xff),
                    static_cast<std::uint8_t>((m_serialNumber >> 24) & 0xff)};
    default:
        return page(16);
    }
}

std::optional<VirtualPeripheral::WriteResult> TacxTrainerPeripheral::handleWrite(const std::string& service,
                                                                                 const std::string& characteristic,
                                                                                 const std::vector<std::uint8_t>& bytes)
{
    if (service != kService || characteristic != kControlPoint) {
        return std::nullopt;
    }
    // A bad frame still gets the same successful write result as a good one; the counter and the
    // log are the only traces. A valid frame with an unknown page is not counted here.
    if (!validFrame(bytes)) {
        ++m_rejected;
        logDebug("Simulated Tacx trainer {}: bad frame of {} bytes ignored", identifier(), bytes.size());
        return WriteResult{};
    }
    Page received{};
    // Skips sync, length, message id and channel. The size check in validFrame ensures that 8 page
    // bytes follow.
    std::copy_n(bytes.begin() + 4, received.size(), received.begin());
    apply(received);
    return WriteResult{};
}

void TacxTrainerPeripheral::apply(const Page& page)
{
    switch (page[0]) {
    case 48: // Basic Resistance: total resistance in 0.5 %
        m_model.setResistanceLevel(page[7] * 0.5);
        break;
    case 49: // Target Power: 0.25 W; the brake holds at most 4000 W
        // Low byte first: 0x20, 0x03 is 800 quarter watts, or 200 W.
        m_model.setTargetPower(std::min(4000.0, (page[6] | (page[7] << 8)) * 0.25));
        break;
    case 50: { // Wind Resistance; 0xFF fields take the defaults
        // Starts from the current road, so grade and rolling resistance from an earlier page 51
        // survive; page 51 keeps the wind fields in the same way. Setting the road also switches
        // the model to simulation mode.
        TrainerModel::Road road = m_model.road();
        road.windCoefficient = page[5] == 0xFF ? 0.51 : page[5] * 0.01;
        // The byte is km/h offset by 127, converted to m/s: 163 means 36 km/h, or a 10 m/s head
        // wind, and values under 127 are tail wind.
        road.windSpeed = page[6] == 0xFF ? 0.0 : (page[6] - 127) / 3.6;
        road.drafting = page[7] == 0xFF ? 1.0 : page[7] * 0.01;
        m_model.setRoad(road);
        break;
    }
    case 51: { // Track Resistance: grade in 0.01 % offset by 200 %, rolling resistance in 5e-5
        TrainerModel::Road road = m_model.road();
        const unsigned grade = page[5] | (page[6] << 8);
        // For example 20500 (0x14, 0x50) is 205 - 200, a 5 % climb.
        road.grade = grade == 0xFFFF ? 0.0 : grade * 0.01 - 200.0;
        road.rolling = page[7] == 0xFF ? 0.004 : page[7] * 5e-5;
        m_model.setRoad(road);
        break;
    }
    case 55: { // User Configuration
        const unsigned rider = page[1] | (page[2] << 8);
        // A 12-bit field whose lowest four bits sit in the upper half of byte 4. For 10 kg the raw
        // value is 200 (0x0C8): upper half 8, byte 5 0x0C.
        const unsigned bike = (page[4] >> 4) | (page[5] << 4);
        m_user.riderKg = rider == 0xFFFF ? 75.0 : rider * 0.01;
        m_user.bikeKg = bike == 0xFFF ? 10.0 : bike * 0.05;
        m_user.wheelDiameter = page[6] == 0xFF ? std::nullopt : std::optional(page[6] * 0.01);
        // Here 0, not 0xFF, marks the field as invalid.
        m_user.gearRatio = page[7] == 0x00 ? std::nullopt : std::optional(page[7] * 0.03);
        // Weights leave the mode alone, so this page can arrive during ERG without ending it.
        m_model.setWeights(m_user.riderKg, m_user.bikeKg);
        break;
    }
    case 70: { // Request Data Page: byte 5 times to send (bit 7: until acknowledged), byte 6 the page
        const std::uint8_t wanted = page[6];
        if (std::ranges::find(kPagesToRequest, wanted) == std::end(kPagesToRequest)) {
            logDebug("Simulated Tacx trainer {}: page {} cannot be requested", identifier(), wanted);
            break;
        }
        // The mask drops bit 7, so 0x84 queues four copies, while 0x00 and 0x80 queue one. Four
        // copies take up one second of frames; the cap is per request, and several requests add up
        // in the queue.
        const int times = std::clamp(page[5] & 0x7F, 1, 4); // a few, so data keeps flowing
        for (int i = 0; i < times; ++i) {
            m_requested.push_back(wanted);
        }
        break;
    }
    default:
        logDebug("Simulated Tacx trainer {}: page {} ignored", identifier(), page[0]);
        break;
    }
}

} // namespace VXCommDeviceFramework
