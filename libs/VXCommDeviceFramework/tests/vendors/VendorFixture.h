#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "BtleWriteQueue.h"
#include "profiles/ProfileFixture.h"
#include "support/HexBytes.h"

namespace VXCommDeviceFramework::test {

inline const std::string kCyclingPowerService = "{00001818-0000-1000-8000-00805f9b34fb}";
inline const std::string kVendorPowerControl = "{a026e005-0a7d-4ab3-97fa-f1500f9feb8b}";
inline const std::string kWahooService = "{a026ee01-0a7d-4ab3-97fa-f1500f9feb8b}";
constexpr std::uint8_t kWriteWithResponse = 0x08;
constexpr std::uint8_t kWriteWithoutResponse = 0x04;
constexpr std::uint8_t kNotifies = 0x10;

/// A connected Bluetooth LE device carrying a vendor's characteristics; the profile under test
/// is built by each test on its facade.
class VendorFixture : public ProfileFixture {
public:
    explicit VendorFixture(std::vector<ScriptedNativeDevice::Characteristic> characteristics)
        : ProfileFixture(std::move(characteristics))
    {
        native->takeWrites();
    }

    /// Every write that left since the last call, paced as the device paces them, as hex text.
    std::vector<std::string> written()
    {
        std::vector<std::string> lines;
        for (const auto& write : writes()) {
            lines.push_back(hexBytes(write.bytes()));
        }
        return lines;
    }
    /// The same writes as messages.
    std::vector<BTLEMsg> writes()
    {
        std::vector<BTLEMsg> all;
        for (int i = 0; i < 8; ++i) {
            for (auto& write : native->takeWrites()) {
                all.push_back(std::move(write));
            }
            advance(std::chrono::milliseconds{BtleWriteQueue::kPacing.count() + 10});
        }
        return all;
    }
    /// Sets every configuration value of `values` without telling the device.
    void configure(std::initializer_list<std::pair<CommsConfigType, float>> values)
    {
        for (const auto& [type, value] : values) {
            config.setConfigValue(type, value);
        }
        written(); // the device hands changes to its own (fake) profiles: drop what they send
    }
};

} // namespace VXCommDeviceFramework::test
