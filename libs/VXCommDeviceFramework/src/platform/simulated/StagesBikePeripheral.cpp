/*
 * Answers writes on the command characteristic with notifications on the data characteristic, and
 * pushes button and gear changes made by the simulated rider. handleWrite filters the target,
 * reply builds the answer bytes, and a leading 0xFE in them marks a refusal to be counted. The
 * write itself succeeds either way, so a client learns of a refusal from the notification alone.
 * The rear gear is shared state: shiftOnBike and the gear request both encode it through
 * gearReply.
 */
#include "StagesBikePeripheral.h"

#include <cmath>
#include <utility>

#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {
const std::string kConfigService = "{0c46beaf-9c22-48ff-ae0e-c6eae1a2f4e5}";
const std::string kData = "{0c46beb0-9c22-48ff-ae0e-c6eae1a2f4e5}";
const std::string kCommand = "{0c46beb1-9c22-48ff-ae0e-c6eae1a2f4e5}";
const std::string kInputService = "{0c46be5f-9c22-48ff-ae0e-c6eae1a2f4e5}";
const std::string kButtons = "{0c46be60-9c22-48ff-ae0e-c6eae1a2f4e5}";
const std::string kAnalog = "{0c46be61-9c22-48ff-ae0e-c6eae1a2f4e5}";
constexpr std::uint8_t kFrontTeeth = 34;
constexpr std::uint8_t kRearTeeth = 11;

// With high, splits a value into little-endian bytes: 960 (0x03C0) becomes 0xC0, 0x03. Bits above
// the lower 16 are dropped.
std::uint8_t low(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint8_t high(int value)
{
    return static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
} // namespace

StagesBikePeripheral::StagesBikePeripheral(Advertisement advertisement, const Information& information,
                                           std::uint32_t seed)
    : PoweredVendorTrainer(std::move(advertisement), information, seed)
{
    const std::chrono::milliseconds pushed{0};
    addService(Service{kConfigService,
                       {Characteristic{kData, GATT_NOTIFY, {}, pushed},
                        Characteristic{kCommand, GATT_WRITE_WITHOUT_RESPONSE, {}, pushed}}});
    addService(
        Service{kInputService,
                {Characteristic{kButtons, GATT_NOTIFY, {}, pushed}, Characteristic{kAnalog, GATT_NOTIFY, {}, pushed}}});
}

void StagesBikePeripheral::pressButtons(std::uint16_t mask)
{
    // The first byte tells a press (0x01) from a release (0x04); the mask follows low byte first,
    // so 0x2000 goes out as 0x00, 0x20.
    pushNotification(kInputService, kButtons, {0x01, 0x00, low(mask), high(mask)});
}

void StagesBikePeripheral::releaseButtons(std::uint16_t mask)
{
    pushNotification(kInputService, kButtons, {0x04, 0x00, low(mask), high(mask)});
}

void StagesBikePeripheral::shiftOnBike(int rear)
{
    // One lock spans the change and the building of the reply, so the notification carries the
    // gear just set.
    std::lock_guard guard(stateMutex());
    m_rear = rear;
    pushNotification(kConfigService, kData, gearReply());
}

int StagesBikePeripheral::rearGear() const
{
    std::lock_guard guard(stateMutex());
    return m_rear;
}

std::optional<VirtualPeripheral::WriteResult> StagesBikePeripheral::handleWrite(const std::string& service,
                                                                                const std::string& characteristic,
                                                                                const std::vector<std::uint8_t>& bytes)
{
    if (service != kConfigService || characteristic != kCommand) {
        return std::nullopt;
    }
    auto answer = reply(bytes);
    // The answer has to be inspected here, before it is moved into the notification below.
    if (!answer.empty() && answer[0] == 0xFE) {
        countRefused();
        logDebug("Simulated Stages bike {}: request of {} bytes refused", identifier(), bytes.size());
    }
    pushNotification(kConfigService, kData, std::move(answer));
    return WriteResult{};
}

std::vector<std::uint8_t> StagesBikePeripheral::reply(const std::vector<std::uint8_t>& request)
{
    // Missing bytes read as 0, so an empty write reaches the length check and gets {0xFE, 0x00,
    // 0x01}.
    const std::uint8_t opcode = request.empty() ? 0 : request[0];
    const std::uint8_t option = request.size() < 2 ? 0 : request[1];
    const std::vector<std::uint8_t> error{0xFE, opcode, 0x01};
    // Weights come first because this is the one request of 6 bytes; the length check after it
    // would refuse it.
    if (opcode == 3) {
        if (request.size() != 6 || option != 1) {
            return error;
        }
        // Hundredths of a kilogram, low byte first: 0x4C, 0x1D is 7500, or 75 kg.
        const int rider = request[2] | (request[3] << 8);
        const int bike = request[4] | (request[5] << 8);
        model().setWeights(rider / 100.0, bike / 100.0);
        // Echoes the requested bytes, not what the model kept: a rider of 0 kg is echoed as 0
        // although the model raises it to 1 kg.
        return {0x03, 0x00, request[2], request[3], request[4], request[5]};
    }
    if (request.size() != 4) {
        return error;
    }
    const int watts = static_cast<int>(std::lround(model().steadyPower()));
    switch (opcode) {
    case 6:
        return {0x06, 0x01, 0x00, 0x01, 0x10, 0x00};
    case 7:
        return {0x07, option, 0x5F};
    case 8:
        return {0x08, 0x02, 0x05, low(watts), high(watts), 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 90, 0x00};
    case 12:
        return gearReply();
    case 13:
        return {0x0D, 0x0A, 0x02, 0x01, 0x00, 69, 0x00, 0x34, 0x12};
    case 14:
        return {0x0E, 0x00, low(960), high(960), 0x01, 0x01, 0x01};
    default:
        return error;
    }
}

std::vector<std::uint8_t> StagesBikePeripheral::gearReply() const
{
    return {0x0C, 0x01, 0x00, 0x00, static_cast<std::uint8_t>(m_rear), kFrontTeeth, 0x00, kRearTeeth, 0x00, 0x00, 0x00};
}

} // namespace VXCommDeviceFramework
