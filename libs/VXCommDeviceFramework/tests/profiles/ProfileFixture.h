#pragma once

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ANTMsg.h"
#include "BTLEMsg.h"
#include "support/DeviceFixture.h"

namespace VXCommDeviceFramework::test {

/// One connected Bluetooth LE device whose facade the profile under test uses; values arrive
/// at the recording client as (sensor type, value) pairs.
class ProfileFixture : public DeviceFixture {
public:
    explicit ProfileFixture(std::vector<ScriptedNativeDevice::Characteristic> characteristics = {})
    {
        // Wheel rates reach the client as speed with the configured wheel, the 0.7 m one a
        // facade starts with.
        config.setConfigValue(CONFIG_WHEEL_DIAMETER, 0.7F);
        sensors.setUserConfig(&config);
        // The profile under test is built by each test; the device's own trainer profile only listens.
        factory.btle[BTLE_PROFILE_DEZEDOZ_MACHINE] = [this](ANTDevice* d) {
            return std::make_unique<FakeSensorProfile>(d, log, "ftms");
        };
        device = &btleDevice();
        connect(*device, std::move(characteristics));
        events.clear();
    }

    ANTDevice* facade() { return &device->facade(); }

    /// The values delivered since the last call, in order.
    std::vector<std::pair<int, float>> takeValues()
    {
        std::vector<std::pair<int, float>> values;
        for (const auto& line : events.events()) {
            std::istringstream in(line);
            std::string kind;
            int type = 0;
            float value = 0.0F;
            if (in >> kind >> type >> value && kind == "value") {
                values.emplace_back(type, value);
            }
        }
        events.clear();
        return values;
    }

    /// Lets the power stream's 3 s average forget earlier values. What the jump itself sets off
    /// on the timer thread (stop detection) runs now and is dropped, so it cannot arrive late
    /// among the next case's values.
    void forgetAverages()
    {
        advance(std::chrono::seconds{4});
        events.clear();
    }

    static BTLEMsg btle(BTLECharacteristicUUID characteristic, std::initializer_list<std::uint8_t> bytes,
                        BTLEServiceUUID service = SERVICE_UNKNOWN)
    {
        const std::vector<std::uint8_t> data(bytes);
        return BTLEMsg(service, characteristic, data.data(), static_cast<int>(data.size()), false);
    }

    /// A received broadcast data page of ANT device type `deviceType`.
    static ANTMsg ant(int deviceType, std::initializer_list<std::uint8_t> page)
    {
        std::vector<std::uint8_t> raw{0x00};
        raw.insert(raw.end(), page);
        raw.resize(1 + 12, 0);
        raw[1 + 11] = static_cast<std::uint8_t>(deviceType);
        return ANTMsg(ANTMsg::kBroadcastData, raw.data(), static_cast<int>(raw.size()));
    }

    Device* device = nullptr;
};

} // namespace VXCommDeviceFramework::test
