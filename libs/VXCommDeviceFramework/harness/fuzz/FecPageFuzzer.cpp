// Feeds arbitrary FE-C pages to the ANT+ trainer profile over a real device facade, and
// arbitrary configuration values to its page builders.
//
// Input: records of 9 bytes [channel][8 page bytes]; a shorter tail is padded with zeros and
// its first bytes also give the four float values handed to every page builder.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "ANTMsg.h"
#include "Device.h"
#include "FuzzDevice.h"
#include "INativeBTLEDevice.h"
#include "WarmUp.h"
#include "profiles/ANTPlusTrainer.h"

using namespace VXCommDeviceFramework;

namespace {

constexpr std::size_t kRecord = 9;

ANTMsg fecPage(const std::uint8_t* record)
{
    std::array<std::uint8_t, 13> raw{};
    std::copy_n(record, kRecord, raw.begin());
    raw[12] = 0x11;
    return {ANTMsg::kBroadcastData, raw.data(), static_cast<int>(raw.size())};
}

float floatAt(const std::uint8_t* bytes, std::size_t index)
{
    float value = 0.0F;
    std::memcpy(&value, bytes + index * sizeof(float), sizeof(float));
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::FuzzDevice harness("aa:bb:cc:dd:00:11", [](Device& device) { device.addProtocol(PROTOCOL_ANT); });
    Device& device = *harness.device;
    ANTPlusTrainer profile(&device.facade());
    std::size_t at = 0;
    for (; at + kRecord <= size; at += kRecord) {
        profile.incomingAntMsg(fecPage(data + at));
    }
    std::array<std::uint8_t, 16> tail{};
    std::copy_n(data + at, size - at, tail.begin());
    profile.incomingAntMsg(fecPage(tail.data()));

    const float a = floatAt(tail.data(), 0);
    const float b = floatAt(tail.data(), 1);
    const float c = floatAt(tail.data(), 2);
    const float d = floatAt(tail.data(), 3);
    (void)profile.targetPowerMsg(a);
    (void)profile.basicResistanceMsg(b);
    (void)profile.windResistanceMsg(a, b, c);
    (void)profile.trackResistanceMsg(c, d);
    (void)profile.userConfigMsg(a, b, c, d);

    // A page through the device's own routing: profiles a page-80 hand-over replaced go away.
    device.incomingMsg(fecPage(tail.data()));
    harness.settle();
    return 0;
}
