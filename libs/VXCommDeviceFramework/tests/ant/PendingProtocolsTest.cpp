// A device restored from the preferences on both radios joins each radio as it reports: a
// failure on one radio is not reported while the other is still expected, and the last one's
// failure is reported once.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Borrowed.h"
#include "support/DeviceFixture.h"
#include "support/FakeAntStack.h"

namespace VXCommDeviceFramework {
namespace {

class PendingProtocolsTest : public test::DeviceFixture {
protected:
    PendingProtocolsTest()
    {
        helper.setProtocolStack(PROTOCOL_ANT, test::borrowed(stack));
        helper.setProtocolStatus(PROTOCOL_ANT, true);
    }
    ~PendingProtocolsTest() override
    {
        helper.cancelTimers();
        helper.stopTimers();
        devices.clear(); // before the stack they use
    }
    /// The device events (their numbers) since the last call.
    std::vector<std::string> deviceEvents()
    {
        std::vector<std::string> lines;
        for (const auto& line : events.events()) {
            if (line.starts_with("device ")) {
                lines.push_back(line.substr(7, 1));
            }
        }
        events.clear();
        return lines;
    }

    test::FakeAntStack stack;
};

TEST_F(PendingProtocolsTest, AFailureOnOneRadioWaitsForTheOther)
{
    struct Case {
        const char* what;
        NativeDeviceEvents first;
        int firstValue;
        NativeDeviceEvents second;
        int secondValue;
    };
    const std::vector<Case> cases{
        {"Bluetooth fails first", NATIVE_EVENT_CONNECTION_FAILED, 0, NATIVE_EVENT_ANT_CONNECTION_FAILED, 0x78},
        {"ANT fails first", NATIVE_EVENT_ANT_CONNECTION_FAILED, 0x78, NATIVE_EVENT_CONNECTION_FAILED, 0},
    };
    int number = 0x40;
    for (const auto& c : cases) {
        // As the registry restores a device remembered on both radios.
        Device& device = antDevice(0x78, ++number, 0);
        device.addProtocol(PROTOCOL_BTLE);
        device.addPendingProtocol(PROTOCOL_BTLE);
        device.addPendingProtocol(PROTOCOL_ANT);
        device.showPresence(false);
        device.activate(true);
        settle();
        deviceEvents();

        device.deviceEvent(c.first, c.firstValue);
        settle();
        EXPECT_TRUE(deviceEvents().empty()) << c.what << ": the other radio is still expected";
        device.deviceEvent(c.second, c.secondValue);
        settle();
        EXPECT_EQ(deviceEvents(), std::vector<std::string>{"3"}) << c.what << ": reported once both failed";
    }
}

} // namespace
} // namespace VXCommDeviceFramework
