#include "EliteTrainerPeripheral.h"

#include <utility>

#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {
const std::string kService = "{347b0001-7635-408b-8918-8ff3949ce592}";
const std::string kBrake = "{347b0010-7635-408b-8918-8ff3949ce592}";
const std::string kWeight = "{347b0018-7635-408b-8918-8ff3949ce592}";
} // namespace

EliteTrainerPeripheral::EliteTrainerPeripheral(Advertisement advertisement, const Information& information,
                                               std::uint32_t seed)
    : PoweredVendorTrainer(std::move(advertisement), information, seed)
{
    addService(Service{kService,
                       {Characteristic{kBrake, GATT_WRITE_WITHOUT_RESPONSE, {}, std::chrono::milliseconds{0}},
                        Characteristic{kWeight, GATT_WRITE_WITHOUT_RESPONSE, {}, std::chrono::milliseconds{0}}}});
}

std::optional<std::pair<int, int>> EliteTrainerPeripheral::weights() const
{
    std::lock_guard guard(stateMutex());
    return m_weights;
}

std::optional<VirtualPeripheral::WriteResult>
EliteTrainerPeripheral::handleWrite(const std::string& service, const std::string& characteristic,
                                    const std::vector<std::uint8_t>& bytes)
{
    if (service != kService) {
        return std::nullopt;
    }
    bool accepted = false;
    if (characteristic == kWeight && bytes.size() == 2) {
        m_weights = std::pair{int{bytes[0]}, int{bytes[1]}};
        model().setWeights(bytes[0], bytes[1]);
        accepted = true;
    } else if (characteristic == kBrake) {
        accepted = brake(bytes);
    }
    if (!accepted) {
        countRefused();
        logDebug("Simulated Elite trainer {}: write of {} bytes refused", identifier(), bytes.size());
    }
    return WriteResult{};
}

bool EliteTrainerPeripheral::brake(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty()) {
        return false;
    }
    switch (bytes[0]) {
    case 0x00:
        if (bytes.size() != 3) {
            return false;
        }
        model().setTargetPower(bytes[1] | (bytes[2] << 8));
        return true;
    case 0x01:
        if (bytes.size() != 2) {
            return false;
        }
        model().setResistanceLevel(bytes[1] * 0.5);
        return true;
    case 0x02:
        if (bytes.size() != 7) {
            return false;
        }
        changeRoad([&bytes](TrainerModel::Road& road) {
            road.grade = (bytes[1] | (bytes[2] << 8)) * 0.01 - 200.0;
            road.rolling = bytes[3] * 5e-5;
            road.windCoefficient = bytes[4] * 0.01;
            road.windSpeed = bytes[5] - 127;
            road.drafting = bytes[6] * 0.01;
        });
        return true;
    default:
        return false;
    }
}

} // namespace VXCommDeviceFramework
