#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceManager.h"
#include "SimulatedBTLEAdapter.h"
#include "SimulatedPeripherals.h"
#include "VXCommDeviceInternals.h"
#include "VexloTrainerPeripheral.h"
#include "btle/FakeBTLEAdapter.h"
#include "support/RecordingDelegate.h"
#include "support/Waiting.h"
#include <VXCommDeviceFramework/VXCommDevice.h>
#include <VXCommDeviceFramework/VirtualClock.h>

namespace VXCommDeviceFramework::test {

using namespace std::chrono_literals;

/// The facade over the library's own Bluetooth LE stack and a simulated central holding the
/// standard peripherals, on virtual time.
class SimulatedFacadeFixture : public ::testing::Test {
public:
    SimulatedFacadeFixture()
    {
        for (auto& peripheral : makeStandardPeripherals()) {
            central->addPeripheral(std::move(peripheral));
        }
        VXCommDeviceOptions options;
        options.clock = clock;
        options.makerSecrets = VexloTrainerPeripheral::testSecrets();
        options.makeOsWrapper = [central = central] {
            return std::make_unique<FakeOsWrapper>(std::make_unique<SimulatedBTLEAdapter>(central));
        };
        comms = std::make_unique<VXCommDevice>(std::move(options));
        comms->setDelegate(events);
    }
    ~SimulatedFacadeFixture() override { comms->stopScan(); }

    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(drain(central->queue()));
            ASSERT_TRUE(drain(VXCommDeviceInternals::deviceManager(*comms).helper().getTimerManager()));
        }
    }
    void advance(std::chrono::milliseconds span)
    {
        for (auto left = span; left > 0ms; left -= std::min(left, 50ms)) {
            clock->advance(std::min(left, 50ms));
            settle();
        }
    }
    /// Scans until the peripheral shows up; its handle, or -1.
    int find(const char* identifier)
    {
        comms->addProtocol(PROTOCOL_BTLE);
        settle();
        comms->startScan();
        advance(1100ms);
        const Device* device = VXCommDeviceInternals::deviceManager(*comms).findDeviceId(std::string{identifier});
        return device != nullptr ? device->getHandler() : -1;
    }
    /// Finds, connects and lets the first exchanges run.
    int connect(const char* identifier)
    {
        const int handle = find(identifier);
        if (handle >= 0) {
            comms->deviceActivate(handle);
            advance(3000ms);
        }
        return handle;
    }
    /// Values of one type the delegate received for `handle`, in order.
    std::vector<float> values(CommsSensorType type, int handle) const
    {
        std::vector<float> found;
        for (const auto& event : events->events()) {
            std::istringstream words(event);
            std::string kind;
            int reported = 0;
            float value = 0;
            int from = 0;
            if (words >> kind >> reported >> value >> from && kind == "value" && reported == type && from == handle) {
                found.push_back(value);
            }
        }
        return found;
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<SimulatedCentral> central = SimulatedCentral::create(clock);
    std::shared_ptr<RecordingDelegate> events = std::make_shared<RecordingDelegate>();
    std::unique_ptr<VXCommDevice> comms;
};

} // namespace VXCommDeviceFramework::test
