// Feeds the ANT stack the messages and events a radio hands it: start-up, capabilities, channel
// responses and events, broadcast and acknowledged data with or without the extended channel-id
// data, cut short or too long, in any order; a device is known so delivery runs too.
//
// Records: byte 0 kind (bit 0: 0 message, 1 stack event); a message is id, channel argument,
// length (0-31) and that many raw bytes; an event is its number and a signed value.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ANT.h"
#include "ANTChannel.h"
#include "ANTMsg.h"
#include "FuzzDevice.h"
#include "IANTAdapter.h"
#include "IBTLEAdapter.h"
#include "IDevice.h"
#include "IDeviceManager.h"
#include "INativeBTLEDevice.h"
#include "IOsWrapper.h"
#include "WarmUp.h"
#include <VXCommDeviceFramework/VirtualClock.h>

using namespace VXCommDeviceFramework;

namespace {

class SilentRadio final : public IANTAdapter {
public:
    bool isAvailable() const override { return true; }
    void start(IANT&) override {}
    void attach(IANT&) override {}
    void startScan() override {}
    void stopScan() override {}
    void run() override {}
    int maxChannels() const override { return 8; }
    int maxNetworks() const override { return 3; }
    void setNetworkKey(int, int, const AntNetworkKeys::Key&) override {}
    void openChannel(int, int, int, int, int, int, int) override {}
    void closeChannel(int, int, int) override {}
    void sendMsg(const ANTMsg&) override {}
    void startFirmwareUpdate(bool, const std::vector<std::uint8_t>&, int, int, int) override {}
    void adapterReady() override {}
    void setCapabilities(int, int) override {}
    int channelRf(int) const override { return 57; }
    int channelDeviceNumber(int channel) const override { return channel == 3 ? 0x1234 : 0; }
    void setChannelOpen(int, bool) override {}
    int scanError() const override { return 2; }
};

class Wrapper final : public IOsWrapper {
public:
    std::unique_ptr<IBTLEAdapter> getBTLEAdapter() override { return nullptr; }
    std::unique_ptr<IANTAdapter> getANTAdapter() override { return std::make_unique<SilentRadio>(); }
};

class Registry final : public IDeviceManager {
public:
    void addDevice(const std::string&, const std::string&, int, const std::vector<std::string>&,
                   const std::vector<std::uint8_t>&, std::unique_ptr<INativeBTLEDevice>) override
    {}
    void addDevice(int, int, int, int) override {}
    void addDevice(int, int, const ANTMsg& message) override { checksum += message.deviceNumber(); }
    bool needBtleScanning() const override { return false; }
    void setProtocolStack(CommsProtocolId, std::shared_ptr<IProtocol>) override {}
    void setProtocolStatus(CommsProtocolId, bool) override {}
    int checksum = 0;
};

class Sink final : public IDevice {
public:
    int getHandler() const override { return 0x1234; }
    std::string getId() const override { return "1234"; }
    void addService(const std::string&) override {}
    void addServiceCharacteristic(std::string, std::string, std::uint8_t) override {}
    void deviceEvent(NativeDeviceEvents, int) override {}
    void incomingMsg(const ANTMsg& msg) override { checksum += msg.pageIdByte(); }
    void incomingValue(int, int, int) override {}
    void incomingValue(int, CommsSensorType, float) override {}
    void incomingMsg(const BTLEMsg&) override {}
    void updatedConfig(CommsConfigType, float) override {}
    int manufacturer() const override { return 0; }
    int modelNumber() const override { return 0; }
    int checksum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AntNetworkKeys keys;
    keys.antPlus = AntNetworkKeys::Key{1, 2, 3, 4, 5, 6, 7, 8};
    Wrapper wrapper;
    Registry registry;
    Sink device;
    ANT stack(wrapper, registry, std::make_shared<VirtualClock>(), keys);
    stack.init();
    stack.associateDevice(0x1234, &device);
    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint8_t kind = data[at];
        if ((kind & 0x01) != 0) {
            stack.antEventCb(static_cast<AntEvent>(data[at + 1] % 16), static_cast<std::int8_t>(data[at + 2]));
            at += 3;
            continue;
        }
        if (at + 4 > size) {
            break;
        }
        const int id = data[at + 1];
        const int channel = data[at + 2] & 0x1F;
        const std::size_t length = std::min<std::size_t>(data[at + 3] & 0x1F, size - at - 4);
        const ANTMsg msg(id, length > 0 ? data + at + 4 : nullptr, static_cast<int>(length));
        stack.processMsg(msg, channel);
        at += 4 + length;
    }
    stack.stopScan();
    // The channel manager's timer actions due now run within this input, never in the next one.
    if (const auto channels = stack.channelManager()) {
        fuzz::settleTimers(channels->timers());
    }
    return 0;
}
