// End to end through the facade on the simulated ANT radio, on virtual time: the scan finds the
// five virtual devices, heart rate and power arrive, an ERG target reaches the FE-C trainer as
// page 49 and its power settles, and the maker's Corsa on its private network reports its values
// and takes its own command pages.

#include <algorithm>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "ANT.h"
#include "ANTChannel.h"
#include "AntCorsaTrainer.h"
#include "AntFecTrainer.h"
#include "DeviceManager.h"
#include "SimulatedANTAdapter.h"
#include "VXCommDeviceInternals.h"
#include "VexloTrainerPeripheral.h"
#include "support/RecordingDelegate.h"
#include "support/ScriptedAntAdapter.h"
#include "support/Waiting.h"
#include <VXCommDeviceFramework/VXCommDevice.h>
#include <VXCommDeviceFramework/VirtualClock.h>

namespace VXCommDeviceFramework {
namespace {

using namespace std::chrono_literals;

class AntFacadeTest : public ::testing::Test {
protected:
    AntFacadeTest() { start(); }
    ~AntFacadeTest() override
    {
        if (comms) {
            comms->stopScan();
        }
    }

    /// A fresh facade on a fresh clock with the ANT protocol added.
    void start()
    {
        clock = std::make_shared<VirtualClock>();
        events = std::make_shared<test::RecordingDelegate>();
        VXCommDeviceOptions options;
        options.clock = clock;
        options.makerSecrets = VexloTrainerPeripheral::testSecrets();
        options.makeOsWrapper = [this] {
            auto made = std::make_unique<SimulatedANTAdapter>(clock, makeStandardAntDevices());
            radio = made.get();
            return std::make_unique<test::AntOsWrapper>(std::move(made));
        };
        comms = std::make_unique<VXCommDevice>(std::move(options));
        comms->setDelegate(events);
        comms->addProtocol(PROTOCOL_ANT);
        settle();
    }
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(test::drain(radio->queue()));
            if (auto stack =
                    std::dynamic_pointer_cast<ANT>(VXCommDeviceInternals::deviceManager(*comms).helper().antStack())) {
                if (const auto channels = stack->channelManager()) {
                    ASSERT_TRUE(test::drain(channels->timers()));
                }
            }
            ASSERT_TRUE(test::drain(VXCommDeviceInternals::deviceManager(*comms).helper().getTimerManager()));
        }
    }
    void advance(std::chrono::milliseconds span)
    {
        for (auto left = span; left > 0ms; left -= std::min(left, 50ms)) {
            clock->advance(std::min(left, 50ms));
            settle();
        }
    }
    /// Handle of the device with that ANT number, or -1.
    int handleOf(int number) const
    {
        for (const int handle : comms->discoveredDeviceList(CATEGORY_NONE)) {
            if (comms->getDevId(handle).find(fmt::format("{:04x}", number)) != std::string::npos || handle == number) {
                return handle;
            }
        }
        return -1;
    }
    std::vector<float> values(CommsSensorType type, int handle) const { return events->valuesOf(type, handle); }

    std::shared_ptr<VirtualClock> clock;             // set by start()
    SimulatedANTAdapter* radio = nullptr;            // owned by the ANT stack
    std::shared_ptr<test::RecordingDelegate> events; // set by start()
    std::unique_ptr<VXCommDevice> comms;
};

TEST_F(AntFacadeTest, ScanFindsFiveDevicesAndValuesArrive)
{
    EXPECT_TRUE(comms->isProtocolAvailable(PROTOCOL_ANT));
    comms->startScan();
    advance(1500ms);
    const auto found = comms->discoveredDeviceList(CATEGORY_NONE);
    ASSERT_EQ(found.size(), 5U) << ::testing::PrintToString(events->events());
    for (const int handle : found) {
        EXPECT_TRUE(comms->deviceHasProtocol(handle, PROTOCOL_ANT));
    }
    const int strap = handleOf(0x1A01);
    const int meter = handleOf(0x1A02);
    ASSERT_GE(strap, 0);
    ASSERT_GE(meter, 0);
    comms->deviceActivate(strap);
    comms->deviceActivate(meter);
    advance(3000ms);
    const auto heartRate = values(SENSOR_HR, strap);
    ASSERT_FALSE(heartRate.empty()) << ::testing::PrintToString(events->events());
    EXPECT_NEAR(heartRate.back(), 140.0F, 5.0F);
    const auto power = values(SENSOR_POWER, meter);
    ASSERT_FALSE(power.empty());
    EXPECT_NEAR(power.back(), 200.0F, 25.0F);
}

TEST_F(AntFacadeTest, ErgTargetReachesTheTrainerAsPage49AndPowerSettles)
{
    const auto trainer = std::dynamic_pointer_cast<AntFecTrainer>(radio->devices().at(3));
    ASSERT_TRUE(trainer);
    comms->startScan();
    advance(1500ms);
    const int handle = handleOf(0x1A04);
    ASSERT_GE(handle, 0);
    comms->deviceActivate(handle);
    advance(2000ms);
    EXPECT_EQ(comms->getDeviceCategory(handle), CATEGORY_TRAINER);

    comms->setConfigValue(CONFIG_TARGET_POWER, 150.0F);
    advance(4000ms);
    EXPECT_GE(trainer->targetPowerPages(), 1) << "page 49 reached the trainer";
    EXPECT_EQ(trainer->targetPower(), 150.0);
    EXPECT_NEAR(trainer->steadyPower(), 150.0, 5.0);
    advance(3000ms);
    const auto power = values(SENSOR_POWER, handle);
    ASSERT_FALSE(power.empty());
    EXPECT_NEAR(power.back(), 150.0F, 5.0F) << ::testing::PrintToString(power);
}

TEST_F(AntFacadeTest, CorsaReportsItsPagesAndTakesItsOwnCommandPages)
{
    const auto corsa = std::dynamic_pointer_cast<AntCorsaTrainer>(radio->devices().at(4));
    ASSERT_TRUE(corsa);
    comms->startScan();
    advance(1500ms);
    const int handle = handleOf(0x1A05);
    ASSERT_GE(handle, 0) << ::testing::PrintToString(events->events());
    comms->deviceActivate(handle);
    advance(3000ms);
    EXPECT_EQ(comms->getDeviceCategory(handle), CATEGORY_TRAINER);
    const auto power = values(SENSOR_POWER, handle);
    ASSERT_FALSE(power.empty()) << "from page 7";
    EXPECT_NEAR(power.back(), 200.0F, 10.0F);
    EXPECT_FALSE(values(SENSOR_SPEED, handle).empty()) << "from page 2";
    EXPECT_FALSE(values(SENSOR_CADENCE, handle).empty()) << "from page 4";

    const auto guard = *VexloTrainerPeripheral::testSecrets().maintenanceGuard;
    const auto lastOfType = [&corsa](int type) {
        SimulatedAntDevice::Page found{};
        for (const auto& page : corsa->commands()) {
            if (page[0] == type) {
                found = page;
            }
        }
        return found;
    };
    comms->setConfigValue(CONFIG_SLOPE, -3.6F);
    advance(1000ms);
    EXPECT_EQ(lastOfType(4), (SimulatedAntDevice::Page{0x04, guard[0], guard[1], guard[2], 0x01, 0x01, 0x2C, 0x00}))
        << "-3.6 % rounded to -3 %, as 300 hundredths, sign byte 1";
    EXPECT_NEAR(corsa->road().grade, -3.0, 1e-9);

    comms->setConfigValue(CONFIG_TRACK_RESISTANCE, 0.005F);
    advance(1000ms);
    comms->setConfigValue(CONFIG_WIND_DRAFTING, 0.5F);
    advance(1000ms);
    EXPECT_EQ(lastOfType(7), (SimulatedAntDevice::Page{0x07, guard[0], guard[1], guard[2], 0x01, 0xF4, 0x00, 0x00}));
    EXPECT_NEAR(corsa->road().drafting, 0.5, 1e-9);
    EXPECT_NEAR(corsa->road().rolling, 0.005, 1e-9) << "drafting does not overwrite the rolling resistance";
    EXPECT_EQ(corsa->refusedCommands(), 0);
}

// A device's call in progress holds the ANT stack (as a shared pointer) while the facade lets it
// go. The radio it owns must not deliver another page through it: once the protocol is removed no
// value arrives any more, and once the facade is gone no page reaches a destroyed device (under
// the address sanitizer a delivery there is a use after free).
TEST_F(AntFacadeTest, AStackLetGoWhileADeviceHoldsItReachesNoDevice)
{
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<VXCommDevice>&)> letGo;
    };
    const std::vector<Case> cases{
        {"protocol removed", [](auto& facade) { facade->removeProtocol(PROTOCOL_ANT); }},
        {"facade destroyed", [](auto& facade) { facade.reset(); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        if (!comms) {
            start();
        }
        comms->startScan();
        advance(1500ms);
        const int strap = handleOf(0x1A01);
        ASSERT_GE(strap, 0);
        comms->deviceActivate(strap);
        advance(2000ms);
        const auto before = values(SENSOR_HR, strap).size();
        ASSERT_GT(before, 0U);

        auto held = VXCommDeviceInternals::deviceManager(*comms).helper().antStack();
        ASSERT_TRUE(held);
        each.letGo(comms);
        for (int round = 0; round < 8; ++round) {
            clock->advance(250ms);
            ASSERT_TRUE(test::drain(radio->queue()));
        }
        if (comms) {
            EXPECT_EQ(values(SENSOR_HR, strap).size(), before) << "values from a removed stack";
            comms.reset(); // the next case builds its own facade
        }
        held.reset(); // the stack goes last, after the registry it was built for
    }
}

} // namespace
} // namespace VXCommDeviceFramework
