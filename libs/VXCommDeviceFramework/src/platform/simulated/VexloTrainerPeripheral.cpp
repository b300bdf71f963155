/*
 * Simulates a trainer whose control pages arrive as GATT writes and whose power, speed and cadence
 * leave as a five-byte notification. The base class calls handleWrite and measurement with its
 * mutex held; writes change the TrainerModel, and measurement advances that model and encodes it.
 * Accepted control pages get only a success status, while status changes and maintenance answers
 * go out through pushNotification. The public getters take the same non-recursive mutex, so code
 * running inside the two overrides must use the members directly.
 */
#include "VexloTrainerPeripheral.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "CommsLog.h"
#include "KineticTrainerPeripheral.h"

namespace VXCommDeviceFramework {

namespace {
const std::string kService = "{f03eee01-4910-473c-be46-960948c2f59c}";
const std::string kCommand = "{f03ee002-4910-473c-be46-960948c2f59c}";
const std::string kStatus = "{f03ee004-4910-473c-be46-960948c2f59c}";
const std::string kMagnitude = "{f03ee006-4910-473c-be46-960948c2f59c}";
const std::string kMaintenance = "{beefee02-4910-473c-be46-960948c2f59c}";
const std::string kMaintenanceCommand = "{beefe002-4910-473c-be46-960948c2f59c}";
const std::string kMaintenanceStatus = "{beefe004-4910-473c-be46-960948c2f59c}";
const std::string kMaintenanceData = "{beefe006-4910-473c-be46-960948c2f59c}";
// Bit 4 of the status byte, the initial value of the status characteristic.
constexpr std::uint8_t kNeedsWeight = 0x10;
// Length of every command page except the two-byte 0xF1 page; the fixed offsets up to byte 7 rely
// on it.
constexpr std::size_t kPage = 8;

// Reads a little-endian 16-bit value: 0x20, 0x03 gives 0x0320 = 800. There is no bounds check, so
// the caller must make sure that `at + 1` is inside the vector.
int u16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8);
}
} // namespace

// The constructor takes its secrets from here too, so a client using these values matches what the
// trainer compares against. apply and applyControl dereference commandGuard and secretByte without
// testing them, so both must stay set.
MakerSecrets VexloTrainerPeripheral::testSecrets()
{
    MakerSecrets secrets;
    secrets.secretByte = 0xA5; // test values of the simulator, not the maker's
    secrets.commandGuard = std::array<std::uint8_t, 6>{0x56, 0x58, 0x53, 0x49, 0x4D, 0x47};
    secrets.maintenanceGuard = std::array<std::uint8_t, 3>{0x56, 0x58, 0x4D};
    secrets.kineticCipherTable = KineticTrainerPeripheral::testCipherTable();
    secrets.kineticSeedMask = KineticTrainerPeripheral::kTestSeedMask;
    return secrets;
}

VexloTrainerPeripheral::VexloTrainerPeripheral(Advertisement advertisement, const Information& information,
                                               std::uint32_t seed)
    : VirtualPeripheral(std::move(advertisement)), m_secrets(testSecrets()), m_model(seed)
{
    // A zero period means no scheduled notifications; these characteristics send only what
    // pushNotification passes on. Magnitude alone runs on a timer.
    const std::chrono::milliseconds pushed{0};
    addService(Service{kService,
                       {Characteristic{kCommand, GATT_WRITE | GATT_NOTIFY, {}, pushed},
                        Characteristic{kStatus, GATT_READ | GATT_NOTIFY, {kNeedsWeight}, pushed},
                        Characteristic{kMagnitude, GATT_NOTIFY, {}, kMagnitudePeriod}}});
    addService(Service{kMaintenance,
                       {Characteristic{kMaintenanceCommand, GATT_WRITE, {}, pushed},
                        Characteristic{kMaintenanceStatus, GATT_NOTIFY, {}, pushed},
                        Characteristic{kMaintenanceData, GATT_NOTIFY, {}, pushed}}});
    addDeviceInformation(information);
}

TrainerModel::Mode VexloTrainerPeripheral::mode() const
{
    std::lock_guard guard(stateMutex());
    return m_model.mode();
}

std::optional<double> VexloTrainerPeripheral::targetPower() const
{
    // Mode and target are read under one lock, so a control page arriving in between cannot pair
    // an old mode with a new target.
    std::lock_guard guard(stateMutex());
    return m_model.mode() == TrainerModel::Mode::erg ? std::optional(m_model.targetPower()) : std::nullopt;
}

TrainerModel::Road VexloTrainerPeripheral::road() const
{
    std::lock_guard guard(stateMutex());
    return m_model.road();
}

double VexloTrainerPeripheral::totalMass() const
{
    std::lock_guard guard(stateMutex());
    return m_model.totalMass();
}

std::vector<int> VexloTrainerPeripheral::commands() const
{
    std::lock_guard guard(stateMutex());
    return m_commands;
}

std::optional<double> VexloTrainerPeripheral::maxPower() const
{
    std::lock_guard guard(stateMutex());
    return m_maxPower;
}

int VexloTrainerPeripheral::refusedCommands() const
{
    std::lock_guard guard(stateMutex());
    return m_refused;
}

std::optional<std::vector<std::uint8_t>> VexloTrainerPeripheral::measurement(const std::string& service,
                                                                             const std::string& characteristic,
                                                                             Clock::time_point now)
{
    if (service != kService || characteristic != kMagnitude) {
        return std::nullopt;
    }
    // The model must reach `now` before it is sampled, otherwise the payload would describe the
    // previous moment.
    m_model.advance(now);
    // Rounding and clamping come before the cast because converting an out-of-range double to int
    // is undefined, and the field has 16 bits. A sample below zero is sent as 0.
    const auto watts = static_cast<int>(std::clamp(std::round(m_model.samplePower()), 0.0, 65535.0));
    // The factor 1000 turns m/s into mm/s: 8.5 m/s becomes 8500 = 0x2134, sent as 0x34, 0x21.
    const auto speed = static_cast<int>(std::clamp(std::round(m_model.speed() * 1000.0), 0.0, 65535.0));
    const auto cadence = static_cast<int>(std::clamp(std::round(m_model.sampleCadence()), 0.0, 254.0));
    return std::vector<std::uint8_t>{static_cast<std::uint8_t>(watts & 0xFF), static_cast<std::uint8_t>(watts >> 8),
                                     static_cast<std::uint8_t>(speed & 0xFF), static_cast<std::uint8_t>(speed >> 8),
                                     static_cast<std::uint8_t>(cadence)};
}

std::optional<VirtualPeripheral::WriteResult>
VexloTrainerPeripheral::handleWrite(const std::string& service, const std::string& characteristic,
                                    const std::vector<std::uint8_t>& bytes)
{
    // The write itself succeeds whatever the command holds; the outcome is told by the status
    // notification.
    if (service == kMaintenance && characteristic == kMaintenanceCommand) {
        maintenance(bytes);
        return WriteResult{};
    }
    // Returning nothing hands the write back to the base class, which stores the bytes.
    if (service != kService || characteristic != kCommand) {
        return std::nullopt;
    }
    // A refused page is counted and answered with ATT error 0x03. It still appears in
    // receivedWrites, since the base class records the write before calling this method.
    if (!apply(bytes)) {
        ++m_refused;
        logDebug("Simulated maker's trainer {}: page of {} bytes refused", identifier(), bytes.size());
        return WriteResult{kWriteNotPermitted, {}};
    }
    return WriteResult{};
}

// Checks the page length for the kind named in byte 0 and then carries it out; false means
// refused. An empty write is turned away first because byte 0 is read next.
bool VexloTrainerPeripheral::apply(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty()) {
        return false;
    }
    switch (bytes[0]) {
    case 0xF1:
        if (bytes.size() != 2) {
            return false;
        }
        m_commands.push_back(bytes[1]);
        return true;
    case 0xF3: {
        const auto& guard = *m_secrets.commandGuard;
        // The length test must come first: it keeps the guard comparison over bytes 1 to 6 and the
        // read of byte 7 inside the vector.
        if (bytes.size() != kPage || !std::equal(guard.begin(), guard.end(), bytes.begin() + 1) || bytes[7] != 0) {
            return false;
        }
        // 243 is 0xF3, the page number, recorded in place of a code because this page carries
        // none.
        m_commands.push_back(243);
        return true;
    }
    case 0xEF:
        if (bytes.size() != kPage) {
            return false;
        }
        // Quarter watts in the last two bytes: 0x40, 0x1F is 8000, so 2000 W.
        m_maxPower = u16(bytes, 6) / 4.0;
        return true;
    default:
        // The length check protects applyControl, which indexes up to byte 7 without testing.
        return bytes.size() == kPage && applyControl(bytes);
    }
}

bool VexloTrainerPeripheral::applyControl(const std::vector<std::uint8_t>& page)
{
    // The weight page is handled before the secret-byte test because its byte 1 is the low byte of
    // the rider's weight.
    if (page[0] == 0x37) {
        // Hundredths of a kilogram: 7500 gives 75 kg.
        const double rider = u16(page, 1) / 100.0;
        // A 12-bit value in steps of 0.05 kg, with its low four bits in the upper half of byte 4.
        // Byte 4 = 0x80 and byte 5 = 0x0C give 0x0C8 = 200, so 10 kg.
        const double bike = ((page[4] >> 4) | (page[5] << 4)) * 0.05;
        m_model.setWeights(rider, bike);
        // Only the first weight page announces the cleared status; later ones just update the
        // weights. Pushing is allowed here with the state mutex held because it locks only the
        // sink's mutex.
        if (m_needsWeight) {
            m_needsWeight = false;
            pushNotification(kService, kStatus, {0x00});
        }
        return true;
    }
    if (page[1] != *m_secrets.secretByte) {
        return false;
    }
    // Starts from the current road so that a wind page keeps grade and rolling resistance, and a
    // track page keeps the wind values.
    TrainerModel::Road road = m_model.road();
    switch (page[0]) {
    case 0x30:
        m_model.setResistanceLevel(page[7] / 2.0);
        return true;
    case 0x31:
        m_model.setTargetPower(u16(page, 6) / 4.0);
        return true;
    case 0x32:
        // 0xFF leaves the wind coefficient as it was; other values are hundredths, so 51 gives
        // 0.51.
        if (page[5] != 0xFF) {
            road.windCoefficient = page[5] / 100.0;
        }
        // The byte is km/h offset by 127, converted to m/s: 163 means 36 km/h, or 10 m/s, and
        // values below 127 are negative.
        road.windSpeed = (page[6] - 127) / 3.6;
        road.drafting = page[7] / 100.0;
        m_model.setRoad(road);
        return true;
    case 0x33:
        // Hundredths of a percent offset by 20000: 20500 is a grade of 5 %, and 20000 is flat. In
        // the next line a rolling byte of 80 gives 0.004.
        road.grade = (u16(page, 5) - 20000) / 100.0;
        road.rolling = page[7] / 20000.0;
        m_model.setRoad(road);
        return true;
    default:
        return false;
    }
}

void VexloTrainerPeripheral::maintenance(const std::vector<std::uint8_t>& bytes)
{
    // The code needs two bytes; a shorter command gets an error status and ends here.
    if (bytes.size() < 2) {
        pushNotification(kMaintenance, kMaintenanceStatus, {0x04 | 0x18}); // error
        return;
    }
    const int code = u16(bytes, 0);
    // Any complete code is reported as done, and the status goes out before the data. Only code 0
    // is followed by data.
    pushNotification(kMaintenance, kMaintenanceStatus, {0x02 | 0x18}); // done
    if (code == 0) {
        pushNotification(kMaintenance, kMaintenanceData, {0x01, 0x05, 0x0C, 0x00});
    }
}

} // namespace VXCommDeviceFramework
