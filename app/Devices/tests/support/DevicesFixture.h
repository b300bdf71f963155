#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Analytics/ManagerAnalyticsService.h"
#include "Devices/DeviceManagerViewModel.h"
#include "Foundation/UserDefaults.h"
#include "TestSupport/WaitOnQueue.h"
#include "VexloConnDevice/DeviceManager.h"
#include "VexloContainer/KnownSensor.h"
#include "VexloContainer/ObjectContext.h"
#include "support/FakeBinding.h"
#include "support/ManagerFixture.h"
#include "support/StoreFixture.h"

namespace VexloDevices::testing {

/// An analytics service that writes down every super property registered or removed.
class RecordingAnalyticsService final : public VexloAnalytics::ManagerAnalyticsService {
public:
    struct Call {
        bool registered = true;
        std::string key;
        VexloAnalytics::AnalyticsValue value;
    };

    void registerSuperproperty(const VexloAnalytics::AnalyticsProperties& properties) override
    {
        EXPECT_EQ(properties.size(), 1U) << "one entry per registration";
        for (const auto& [key, value] : properties) {
            calls.push_back({true, key, value});
        }
    }
    void unregisterSuperproperty(const std::string& name) override { calls.push_back({false, name, nullptr}); }

    [[nodiscard]] std::vector<std::string> keys(bool registered = true) const
    {
        std::vector<std::string> out;
        for (const auto& call : calls) {
            if (call.registered == registered) {
                out.push_back(call.key);
            }
        }
        return out;
    }

    std::vector<Call> calls;
};

// The device library's event and category codes, as the manager's own tests name them.
using VexloConnDevice::testing::kConnected;
using VexloConnDevice::testing::kConnectionFailed;
using VexloConnDevice::testing::kDisconnected;
using VexloConnDevice::testing::kDiscovered;
inline constexpr int kTrainerCode = VexloConnDevice::testing::kTrainer;
inline constexpr int kSpeedCadenceCode = VexloConnDevice::testing::kSpeedCadence;
inline constexpr int kHeartRateCode = VexloConnDevice::testing::kHeartRate;

/// The device view model over a real DeviceManager whose device library is a recording fake, a
/// store in memory (the view model works on a background context, as in the program) and a
/// virtual main queue. Library reports go through `library()` and are handled by run().
class DevicesFixture : public ::testing::Test {
protected:
    DevicesFixture()
    {
        manager = VexloConnDevice::DeviceManager::create(binding, store.scheduler, [](std::string_view) {});
        run();
        binding->clearMessages();
        context = store.container->newBackgroundContext();
    }

    ~DevicesFixture() override
    {
        viewModel.reset();
        drainStore();
    }

    /// Builds the view model (after any records the test stored).
    DeviceManagerViewModel& makeViewModel(bool withAnalytics = true)
    {
        viewModel = DeviceManagerViewModel::create({.deviceManager = manager,
                                                    .analyticsService = withAnalytics ? &analytics : nullptr,
                                                    .context = context,
                                                    .main = &store.scheduler,
                                                    .defaults = defaults});
        return *viewModel;
    }

    /// Runs the main queue's work that is due now and the store's queue, until neither has any
    /// left (store answers lead to main-queue work and back).
    void run()
    {
        do {
            drainStore();
        } while (store.scheduler.runUntilIdle() > 0);
    }

    void drainStore()
    {
        if (context) {
            TestSupport::waitOnQueue(*context, [] {});
        }
    }

    VXCommDeviceFramework::VXCommDeviceDelegate& library() { return *binding->delegate(); }

    static std::string globalId(int handle)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(handle));
        return text;
    }

    /// Reports a device event and handles it.
    void deviceEvent(int event, int handle, const std::string& name, int category)
    {
        library().deviceCallback(event, handle, name, globalId(handle), category);
        run();
    }

    void bluetooth(bool on)
    {
        library().protocolCallback(on ? 0 : 1, 0);
        run();
    }

    /// Stores a known sensor directly, as an earlier run of the program left it.
    void remember(const std::string& uuid, const std::string& name, std::int64_t deviceId, std::int64_t category)
    {
        auto main = store.main;
        auto record = VexloContainer::KnownSensor::create(main);
        record->setUuid(uuid);
        record->setName(name);
        record->setDeviceId(deviceId);
        record->setCategory(category);
        record->setConnectedLastTime(true);
        ASSERT_TRUE(main->save());
    }

    /// The uuids of the stored known sensors.
    std::vector<std::string> storedUuids()
    {
        drainStore();
        std::vector<std::string> uuids;
        auto records = store.main->fetch(VexloContainer::KnownSensor::fetchRequest());
        EXPECT_TRUE(records);
        for (const auto& record : records.value_or(std::vector<std::shared_ptr<VexloContainer::KnownSensor>>{})) {
            uuids.push_back(record->uuid());
        }
        std::ranges::sort(uuids);
        return uuids;
    }

    std::shared_ptr<VexloConnDevice::Device> device(int handle) const { return manager->devices().get()[handle]; }

    [[nodiscard]] bool sent(std::string_view message) const
    {
        const auto messages = binding->messages();
        return std::ranges::find(messages, message) != messages.end();
    }

    VexloContainer::testing::StoreFixture store;
    std::shared_ptr<VexloConnDevice::testing::FakeBinding> binding =
        std::make_shared<VexloConnDevice::testing::FakeBinding>();
    std::shared_ptr<VexloConnDevice::DeviceManager> manager;
    std::shared_ptr<VexloContainer::ObjectContext> context;
    std::shared_ptr<Foundation::UserDefaults> defaults = Foundation::UserDefaults::makeInMemory();
    RecordingAnalyticsService analytics;
    std::shared_ptr<DeviceManagerViewModel> viewModel;
};

} // namespace VexloDevices::testing
