// Feeds arbitrary device bytes through a device's message routing: Bluetooth LE notifications
// and advertisements to the profiles of their characteristics, ANT messages to the profiles of
// their device types. Every profile the factory builds is reached this way.
//
// Input: a sequence of records [kind][a][b][length][length bytes]; kind bit 0 chooses ANT,
// bit 1 an advertisement; for Bluetooth LE, a and b pick the service and characteristic.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ANTMsg.h"
#include "BTLEMsg.h"
#include "BTLEServices.h"
#include "Device.h"
#include "FuzzDevice.h"
#include "INativeBTLEDevice.h"
#include "WarmUp.h"

using namespace VXCommDeviceFramework;

namespace {

// Every service and characteristic the library knows, and the bike whose values come in
// advertisements.
void prepare(Device& device)
{
    device.addProtocol(PROTOCOL_ANT);
    device.setName("M3");
    for (int service = 0; service < SERVICE_UNKNOWN; ++service) {
        for (int characteristic = 0; characteristic < CHAR_UNKNOWN; ++characteristic) {
            device.addServiceCharacteristic(
                BTLEServices::gattServiceUUID(static_cast<BTLEServiceUUID>(service)),
                BTLEServices::gattCharacteristicUUID(static_cast<BTLECharacteristicUUID>(characteristic)), 0x3E);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::FuzzDevice harness("aa:bb:cc:dd:00:01", prepare);
    Device& device = *harness.device;
    std::size_t at = 0;
    while (at + 4 <= size) {
        const std::uint8_t kind = data[at];
        const std::uint8_t a = data[at + 1];
        const std::uint8_t b = data[at + 2];
        const std::size_t declared = data[at + 3];
        at += 4;
        const std::size_t length = std::min(declared, size - at);
        const std::uint8_t* bytes = data + at;
        at += length;
        if ((kind & 0x01) != 0) {
            std::vector<std::uint8_t> raw(bytes, bytes + length);
            const ANTMsg msg(0x4E, raw.empty() ? nullptr : raw.data(), static_cast<int>(raw.size()));
            (void)msg.toString();
            (void)msg.rssi();
            device.incomingMsg(msg);
            device.incomingValue(msg.deviceType(), a % 24, static_cast<int>(b) - 128);
        } else if ((kind & 0x02) != 0) {
            device.incomingAdvertisingData(std::vector<std::uint8_t>(bytes, bytes + length));
        } else {
            const auto service = static_cast<BTLEServiceUUID>(a % (SERVICE_UNKNOWN + 1));
            const auto characteristic = static_cast<BTLECharacteristicUUID>(b % (CHAR_UNKNOWN + 1));
            BTLEMsg msg(service, characteristic, bytes, static_cast<int>(length), false);
            msg.rssi(static_cast<std::int8_t>(kind));
            (void)msg.toString();
            device.incomingMsg(msg);
        }
    }
    harness.settle();
    return 0;
}
