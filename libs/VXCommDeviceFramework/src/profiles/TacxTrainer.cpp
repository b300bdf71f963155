#include "profiles/TacxTrainer.h"

#include "ANTDevice.h"
#include "ANTManufacturer.h"
#include "BTLEServices.h"
#include "CommsLog.h"
#include "profiles/BTLEMsgTacx.h"

namespace VXCommDeviceFramework {

namespace {
constexpr int kFecPageLength = 8;
} // namespace

void TacxTrainer::incomingAntMsg(const ANTMsg& msg)
{
    const int page = msg.pageIdByte();
    if (page == 0x50) {
        const int maker = msg.manufacturerTrainer();
        const int model = msg.modelTrainer();
        logTraceHere("Manufacturer received from Tacx trainer {:04x} on channel {}: {} {} ({})", m_device->deviceId(),
                     msg.channel(), ANTManufacturer::manufacturerName(maker, 0),
                     ANTManufacturer::modelName(maker, model, CATEGORY_TRAINER), model);
        m_device->updateManufacturer(maker, model);
    } else if (page < 0xF0) {
        ANTPlusTrainer::incomingAntMsg(msg);
    } else {
        logWarning("Unhandled Page ID {:x} in Tacx trainer profile", page);
    }
}

bool TacxTrainer::canBtleControlConfig(CommsConfigType /*config*/) const
{
    return true;
}

void TacxTrainer::incomingBtleMsg(const BTLEMsg& msg)
{
    if (msg.serviceType() != SERVICE_TACX) {
        logWarning("Unhandled BTLE service received in Tacx trainer: {}", BTLEServices::gattServiceName(msg.service()));
        return;
    }
    if (msg.characteristicType() != CHAR_TACX_NOTIFICATION) {
        logWarning("Unhandled BTLE msg received in Tacx trainer: {}",
                   BTLEServices::gattCharacteristicName(msg.characteristic()));
        return;
    }
    // A frame that does not carry a whole page (cut short, or a length byte below the page) would
    // read missing bytes as zeros and report them as values: it is dropped.
    const ANTMsg page = BTLEMsgTacx::unwrap(msg);
    if (page.length() < 1 + kFecPageLength) {
        logWarning("Incomplete ANT frame in Tacx notification: {}", msg.toString());
        return;
    }
    incomingAntMsg(page);
}

void TacxTrainer::deliver(ANTMsg& page)
{
    if (m_device->hasProtocol(PROTOCOL_ANT)) {
        m_device->sendANTMsg(page);
    }
    if (m_device->hasProtocol(PROTOCOL_BTLE)) {
        BTLEMsgTacx frame(page, CHAR_TACX_CONTROL_POINT);
        m_device->sendBTLEMsg(frame);
    }
}

} // namespace VXCommDeviceFramework
