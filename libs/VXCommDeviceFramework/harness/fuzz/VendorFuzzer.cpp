// Feeds arbitrary notifications and pages to the makers' vendor profiles (Wattbike, Stages, the
// maker's private trainer and its maintenance service, Corsa, Kinetic) over a real device facade: every
// fixed offset and length they read must stay within the bytes received.
//
// Input: records [target][length][length bytes]; a length past the input takes what is left.
// Targets (low 4 bits): 0 Wattbike data, 1 Stages data, 2 Stages buttons, 3 Stages analog,
// 4 maker's command, 5 maker's status, 6 maker's magnitude, 7 maintenance status,
// 8 maintenance data (after the command of the record's first byte), 9 maker's ANT page,
// 10 Corsa ANT page, 11 Kinetic notification (descrambled with a test table); 12-15 as 10.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ANTMsg.h"
#include "BTLEMsg.h"
#include "Device.h"
#include "FuzzDevice.h"
#include "INativeBTLEDevice.h"
#include "WarmUp.h"
#include "profiles/KineticTrainer.h"
#include "profiles/StagesTrainer.h"
#include "profiles/VexloCorsaTrainer.h"
#include "profiles/VexloMaintenance.h"
#include "profiles/VexloPrivateTrainer.h"
#include "profiles/WattbikeTrainer.h"

using namespace VXCommDeviceFramework;

namespace {

/// The fuzzer's own Kinetic table and mask (not the trainer's), so Kinetic notifications are read.
void giveFuzzerSecrets(fuzz::FuzzDevice& device)
{
    MakerSecrets values;
    std::array<std::uint8_t, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<std::uint8_t>(i * 73 + 41);
    }
    values.kineticCipherTable = table;
    values.kineticSeedMask = 0x5A;
    device.helper.setMakerSecrets(values);
}

BTLEMsg notification(BTLEServiceUUID service, BTLECharacteristicUUID characteristic, const std::uint8_t* bytes,
                     std::size_t length)
{
    return {service, characteristic, bytes, static_cast<int>(length), false};
}

ANTMsg page(const std::uint8_t* bytes, std::size_t length, int deviceType)
{
    std::vector<std::uint8_t> raw{0x01};
    raw.insert(raw.end(), bytes, bytes + length);
    raw.resize(std::max<std::size_t>(raw.size(), 13), 0);
    raw[12] = static_cast<std::uint8_t>(deviceType);
    return {ANTMsg::kBroadcastData, raw.data(), static_cast<int>(std::min<std::size_t>(raw.size(), 25))};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A fresh device per input: state or a timer left by one input would change the next one's path.
    fuzz::FuzzDevice harness("aa:bb:cc:dd:00:14");
    giveFuzzerSecrets(harness);
    ANTDevice* facade = harness.facade();
    WattbikeTrainer wattbike(facade);
    StagesTrainer stages(facade);
    VexloPrivateTrainer maker(facade);
    VexloMaintenance maintenance(facade);
    VexloCorsaTrainer corsa(facade);
    KineticTrainer kinetic(facade);
    std::size_t at = 0;
    while (at + 1 < size) {
        const int target = data[at] & 0x0F;
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const std::uint8_t* bytes = data + at + 2;
        at += 2 + length;
        switch (target) {
        case 0:
            wattbike.incomingBtleMsg(notification(SERVICE_WATTBIKE, CHAR_WATTBIKE_DATA, bytes, length));
            break;
        case 1:
            stages.incomingBtleMsg(notification(SERVICE_STAGES_CONFIG, CHAR_STAGES_DATA, bytes, length));
            break;
        case 2:
            stages.incomingBtleMsg(notification(SERVICE_STAGES_INPUT_DATA, CHAR_STAGES_BUTTON_STATES, bytes, length));
            break;
        case 3:
            stages.incomingBtleMsg(notification(SERVICE_STAGES_INPUT_DATA, CHAR_STAGES_ANALOG_INPUT, bytes, length));
            break;
        case 4:
            maker.incomingBtleMsg(notification(SERVICE_VEXLO, CHAR_VEXLO_COMMAND, bytes, length));
            break;
        case 5:
            maker.incomingBtleMsg(notification(SERVICE_VEXLO, CHAR_VEXLO_STATUS, bytes, length));
            break;
        case 6:
            maker.incomingBtleMsg(notification(SERVICE_VEXLO, CHAR_VEXLO_MAGNITUDE, bytes, length));
            break;
        case 7:
            maintenance.incomingBtleMsg(
                notification(SERVICE_VEXLO_MAINTENANCE, CHAR_VEXLO_MAINTENANCE_STATUS, bytes, length));
            break;
        case 8:
            if (length > 0) {
                maintenance.sendVexloMaintenanceCommand(BTLEMsgVXM(bytes[0], true, length > 1 ? bytes[1] : 0,
                                                                   std::vector<std::uint8_t>(bytes, bytes + length)));
                maintenance.incomingBtleMsg(
                    notification(SERVICE_VEXLO_MAINTENANCE, CHAR_VEXLO_MAINTENANCE_MAGNITUDE, bytes + 1, length - 1));
            }
            break;
        case 9:
            maker.incomingAntMsg(page(bytes, length, 0x11));
            break;
        case 11:
            kinetic.incomingBtleMsg(notification(SERVICE_KINETIC, CHAR_KINETIC_POWER, bytes, length));
            break;
        default:
            corsa.incomingAntMsg(page(bytes, length, 0x28));
            break;
        }
    }
    // Timers the profiles set for now run while the profiles still exist.
    harness.settle();
    return 0;
}
