// Feeds arbitrary notifications of the Tacx notification characteristic to the Tacx trainer
// profile over a real device facade (each carries a tunnelled ANT frame whose length byte is
// not to be trusted).
//
// Input: records [length][length bytes]; a length past the input takes what is left.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "BTLEMsg.h"
#include "Device.h"
#include "FuzzDevice.h"
#include "INativeBTLEDevice.h"
#include "WarmUp.h"
#include "profiles/BTLEMsgTacx.h"
#include "profiles/TacxTrainer.h"

using namespace VXCommDeviceFramework;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::FuzzDevice harness("aa:bb:cc:dd:00:12");
    Device& device = *harness.device;
    TacxTrainer profile(&device.facade());
    std::size_t at = 0;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        const std::uint8_t* bytes = data + at + 1;
        at += 1 + length;
        const BTLEMsg notification(SERVICE_TACX, CHAR_TACX_NOTIFICATION, bytes, static_cast<int>(length), false);
        profile.incomingBtleMsg(notification);
        const ANTMsg carried = BTLEMsgTacx::unwrap(notification);
        (void)carried.toString();
        const BTLEMsgTacx rewrapped(carried, CHAR_TACX_CONTROL_POINT);
        (void)rewrapped.checksum();
        (void)rewrapped.command();
    }
    harness.settle();
    return 0;
}
