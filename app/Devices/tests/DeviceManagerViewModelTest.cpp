// The device view model over a real device manager (its library a recording fake), a store in
// memory and virtual time.

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Devices/DeviceConnectionAlert.h"
#include "Devices/SemaphoreService.h"
#include "Devices/SortedByName.h"
#include "support/DevicesFixture.h"
#include "support/HeldContext.h"

namespace VexloDevices::testing {
namespace {

using VexloConnDevice::CategoryDevice;
using VexloConnDevice::DeviceConnectionState;
using VexloConnDevice::DeviceManagerError;
using VexloConnDevice::DeviceSet;
using State = DeviceConnectionState;

// Sorted, so that the comparisons do not depend on the order in which the set is walked.
std::vector<std::string> uuidsOf(const DeviceSet& devices)
{
    std::vector<std::string> uuids;
    for (const auto& device : devices) {
        uuids.push_back(device->uuid());
    }
    std::ranges::sort(uuids);
    return uuids;
}

class DeviceManagerViewModelTest : public DevicesFixture {};

TEST_F(DeviceManagerViewModelTest, ANewModelHandsTheRememberedDevicesBackForReconnection)
{
    // The last argument is the stored category number: 0 comes back as a trainer, and 42, which
    // matches no category, as unknown.
    remember("0a01", "Trainer", 0xa01, 0);
    remember("0a02", "Watch", 0xa02, 5);
    remember("0a03", "Odd", 0xa03, 42);
    auto& model = makeViewModel();

    // Until something is reported, Bluetooth counts as on and allowed; the stored devices are not
    // there yet.
    EXPECT_TRUE(model.isBLTActive.get());
    EXPECT_TRUE(model.isAuthorized.get());
    EXPECT_FALSE(model.isScanning.get());
    EXPECT_FALSE(model.deviceManagerError.get());
    EXPECT_TRUE(model.myDevices.get().empty());

    // The store answers on a later turn; then the manager holds them and the screen's sets follow.
    run();
    EXPECT_EQ(uuidsOf(model.devicesCoreData.get()), (std::vector<std::string>{"0a01", "0a02", "0a03"}));
    const auto& held = manager->devices().get();
    ASSERT_EQ(held.size(), 3U);
    EXPECT_EQ(held.find("0a01")->state().get(), State::reconnecting);
    EXPECT_EQ(held.find("0a01")->category(), CategoryDevice::TRAINER);
    // The watch is held as connected at once while the trainer is reconnecting; it is also the one
    // missing from `devicesToForget` below.
    EXPECT_EQ(held.find("0a02")->state().get(), State::connected);
    EXPECT_EQ(held.find("0a03")->category(), CategoryDevice::UNKNOWN);
    EXPECT_EQ(model.devices.get().size(), 3U);
    EXPECT_EQ(uuidsOf(model.devicesToForget.get()), (std::vector<std::string>{"0a01", "0a03"}));
    EXPECT_EQ(uuidsOf(model.myDevices.get()), (std::vector<std::string>{"0a01", "0a02", "0a03"}));
    EXPECT_TRUE(model.otherDevices.get().empty());
}

// The store's queue may be held for seconds by a page of classes or a ride being saved: the
// device model and the readiness light never wait for it on the main thread, and what they asked
// of the store comes out right once it answers.
TEST_F(DeviceManagerViewModelTest, TheMainQueueGoesOnWhileTheStoresQueueIsBusy)
{
    remember(globalId(0xc1), "Trainer", 0xc1, 0);
    remember(globalId(0xc2), "Strap", 0xc2, 4);
    // The library has brought the remembered strap back (the start-up's saved preferences).
    library().deviceCallback(kConnected, 0xc2, "Strap", globalId(0xc2), kHeartRateCode);
    store.runMainLoop();
    // Occupies the store's queue for up to five seconds. Had the main thread waited on the store,
    // the hold would have run out by itself, and `outlived` would say so. Until the release the
    // test turns the main loop with `runMainLoop` and leaves `run` for afterwards.
    VexloContainer::testing::HeldContext hold(*context, std::chrono::seconds{5});
    auto& model = makeViewModel();
    const auto semaphore = SemaphoreService::create(viewModel);
    // A new sensor connects meanwhile.
    library().deviceCallback(kConnected, 0xc3, "Cadence", globalId(0xc3), kSpeedCadenceCode);
    store.runMainLoop();
    // The remembered trainer is absent here because it is known to the store alone, which has not
    // answered.
    EXPECT_EQ(uuidsOf(model.myDevices.get()), (std::vector<std::string>{globalId(0xc2), globalId(0xc3)}))
        << "the screen's sets follow the manager";
    EXPECT_EQ(semaphore->semaphoreState.get(), SemaphoreService::States::scanning) << "the stored devices are awaited";
    EXPECT_FALSE(hold.outlived()) << "the main thread waited for the store's queue";

    hold.release();
    run();
    EXPECT_FALSE(hold.outlived());
    // The sensor that connected during the hold is stored as well: its insertion waited for the
    // queue and was not lost.
    EXPECT_EQ(storedUuids(), (std::vector<std::string>{globalId(0xc1), globalId(0xc2), globalId(0xc3)}));
    EXPECT_EQ(uuidsOf(model.devicesCoreData.get()), storedUuids());
    EXPECT_EQ(device(0xc1)->state().get(), State::reconnecting) << "the remembered trainer is handed over";
    EXPECT_EQ(device(0xc2)->state().get(), State::connected) << "the strap the library brought back stays connected";
    // Until the store answered the light said scanning; now the trainer is known to be expected
    // and is not connected.
    EXPECT_EQ(semaphore->semaphoreState.get(), SemaphoreService::States::warning) << "the stored trainer is missing";
    semaphore->stop();
}

TEST_F(DeviceManagerViewModelTest, TheSetsFollowTheManagerOneAndTwoTurnsLater)
{
    auto& model = makeViewModel();
    run();
    library().deviceCallback(kDiscovered, 0x21, "Strap", globalId(0x21), kHeartRateCode);
    store.scheduler.runUntilIdle();
    EXPECT_EQ(manager->devices().get().size(), 1U);
    EXPECT_EQ(model.devices.get().size(), 1U);
    // Found but neither connected nor stored, so it belongs among the other devices and is not
    // offered for forgetting.
    EXPECT_EQ(uuidsOf(model.otherDevices.get()), std::vector<std::string>{globalId(0x21)});
    EXPECT_TRUE(model.myDevices.get().empty());
    EXPECT_TRUE(model.devicesToForget.get().empty());
}

// The rows run in order on one model, so each starts from what the one before left. The screen is
// opened by the first row that asks for it and stays open, so the rows with it closed have to come
// first.
TEST_F(DeviceManagerViewModelTest, BluetoothStatusTable)
{
    struct Step {
        const char* what;
        bool screenOpen;
        std::optional<bool> on; // none: the status stays unreported
        bool bltActive;
        bool scanStarted;
        bool scanStopped;
    };
    const std::vector<Step> steps{
        {"unreported changes nothing", false, std::nullopt, true, false, false},
        {"off with the screen closed: no stop", false, false, false, false, false},
        {"on with the screen closed: no scan", false, true, true, false, false},
        {"off with the screen open stops the scan", true, false, false, false, true},
        {"off again: no second stop", true, false, false, false, false},
        {"on with the screen open scans", true, true, true, true, false},
    };
    auto& model = makeViewModel();
    run();
    for (const auto& step : steps) {
        if (step.screenOpen && !model.isPairingViewShowed()) {
            model.onAppear();
        }
        // Cleared after `onAppear`, so the scan that opening the screen starts is not taken for an
        // effect of the report: in the fourth row the opening starts a scan, and the report of off
        // must then stop it.
        binding->clearMessages();
        if (step.on) {
            bluetooth(*step.on);
        }
        run();
        EXPECT_EQ(model.isBLTActive.get(), step.bltActive) << step.what;
        // Bluetooth that is off is not a refusal.
        EXPECT_TRUE(model.isAuthorized.get()) << step.what;
        EXPECT_EQ(sent("startScan"), step.scanStarted) << step.what;
        if (!step.scanStarted) { // a scan's start restarts it: stop, then start
            EXPECT_EQ(sent("stopScan"), step.scanStopped) << step.what;
        }
    }
}

TEST_F(DeviceManagerViewModelTest, OpeningTheScreenScansOnlyWhileBluetoothIsOn)
{
    auto& model = makeViewModel();
    bluetooth(false);
    binding->clearMessages();
    model.onAppear();
    EXPECT_FALSE(sent("startScan"));
    // Closing first makes the next `onAppear` a new opening. The report of on arrives while the
    // screen is closed and by itself starts no scan, so the one found at the end comes from the
    // opening.
    model.onDisappear();
    bluetooth(true);
    binding->clearMessages();
    model.onAppear();
    EXPECT_TRUE(sent("startScan"));
}

TEST_F(DeviceManagerViewModelTest, ARefusalMakesBluetoothNotAllowedUntilItIsReportedOnAgain)
{
    auto& model = makeViewModel();
    run();
    manager->managerError() = std::optional<DeviceManagerError>(DeviceManagerError::BLE_NOT_ALLOWED);
    run();
    EXPECT_FALSE(model.isAuthorized.get());
    // Being off says nothing about permission, so the refusal stands; a report of on shows that
    // Bluetooth may be used and clears it.
    bluetooth(false);
    EXPECT_FALSE(model.isAuthorized.get()) << "off after a refusal stays refused";
    bluetooth(true);
    EXPECT_TRUE(model.isAuthorized.get());
}

TEST_F(DeviceManagerViewModelTest, TheSameErrorTwiceIsTakenOnceButEveryConnectionFailureCounts)
{
    auto& model = makeViewModel();
    run();
    int deliveries = 0;
    auto watch = model.deviceManagerError.publisher().sink([&](const auto&) { ++deliveries; });
    // Subscribing delivers the current value at once; the count starts after that.
    deliveries = 0;

    manager->managerError() = std::optional<DeviceManagerError>(DeviceManagerError::BLE_NOT_AVAILABLE);
    run();
    manager->managerError() = std::optional<DeviceManagerError>(DeviceManagerError::BLE_NOT_AVAILABLE);
    run();
    EXPECT_EQ(deliveries, 1);

    // Connection failures are let through even when equal to the last one, unlike the errors
    // above. A second attempt that fails would otherwise pass without a word.
    deviceEvent(kDiscovered, 0x31, "Trainer A", kTrainerCode);
    deviceEvent(kDiscovered, 0x32, "Trainer B", kTrainerCode);
    deviceEvent(kConnectionFailed, 0x31, "Trainer A", kTrainerCode);
    ASSERT_TRUE(model.deviceManagerError.get());
    EXPECT_EQ(model.deviceManagerError.get()->device()->name(), "Trainer A");
    model.dismissError();
    deviceEvent(kConnectionFailed, 0x32, "Trainer B", kTrainerCode);
    ASSERT_TRUE(model.deviceManagerError.get());
    EXPECT_EQ(model.deviceManagerError.get()->device()->name(), "Trainer B");
    model.dismissError();
    // A retry of the same device that fails again is a new failure.
    deviceEvent(kConnectionFailed, 0x32, "Trainer B", kTrainerCode);
    EXPECT_TRUE(model.deviceManagerError.get());
    model.dismissError();

    // Closing the forget list subscribes again: the failure already shown is not raised again.
    model.cancelSubscribers();
    model.subscribe();
    run();
    EXPECT_FALSE(model.deviceManagerError.get());
}

TEST_F(DeviceManagerViewModelTest, RowTapTable)
{
    auto& model = makeViewModel();
    deviceEvent(kConnected, 0x41, "Connected", kTrainerCode);
    deviceEvent(kDiscovered, 0x42, "Found", kHeartRateCode);
    deviceEvent(kDiscovered, 0x43, "Connecting", kSpeedCadenceCode);
    // Leaves the third device connecting, so that its tap is one that gives up the attempt. The
    // handles appear in decimal in the messages: 0x41 is 65, 0x42 is 66, 0x43 is 67.
    manager->connectDevice(device(0x43));
    run();

    struct Case {
        int handle;
        const char* expected; // the library call the tap leads to, after the queue's turn
    };
    for (const auto& c :
         {Case{0x41, "deviceDeactivate(65)"}, Case{0x42, "deviceActivate(66)"}, Case{0x43, "deviceDeactivate(67)"}}) {
        binding->clearMessages();
        model.connectOrDisconnect(device(c.handle));
        run();
        store.scheduler.advance(std::chrono::seconds{1});
        run();
        EXPECT_TRUE(sent(c.expected)) << c.handle << ": " << ::testing::PrintToString(binding->messages());
    }
}

TEST_F(DeviceManagerViewModelTest, ARememberedDeviceThatFailedCanBeRetriedFromItsRow)
{
    remember(globalId(0x51), "Trainer", 0x51, 0);
    auto& model = makeViewModel();
    run();
    deviceEvent(kConnectionFailed, 0x51, "Trainer", kTrainerCode);
    const auto trainer = device(0x51);
    ASSERT_TRUE(trainer);
    ASSERT_TRUE(trainer->failedConnection().get());
    // Failed and connecting hold at the same time here. The tap has to look at the failure first;
    // going by the connecting state it would disconnect the device, as in the table above, and not
    // try again.
    ASSERT_TRUE(trainer->connecting()) << "the manager keeps it reconnecting";

    binding->clearMessages();
    model.connectOrDisconnect(trainer);
    run();
    EXPECT_TRUE(sent("deviceActivate(81)")) << ::testing::PrintToString(binding->messages());
    EXPECT_FALSE(manager->devicesToDisconnect().get().contains(*trainer));
}

TEST_F(DeviceManagerViewModelTest, ANewDeviceIsRememberedBesideAConnectedRememberedOne)
{
    remember(globalId(0x61), "Trainer", 0x61, 0);
    auto& model = makeViewModel();
    deviceEvent(kConnected, 0x61, "Trainer", kTrainerCode);
    deviceEvent(kConnected, 0x62, "Strap", kHeartRateCode);
    run();
    // The stored trainer is connected too, and its being there must not keep the strap from being
    // added.
    EXPECT_EQ(storedUuids(), (std::vector<std::string>{globalId(0x61), globalId(0x62)}));
    EXPECT_EQ(uuidsOf(model.devicesCoreData.get()), (std::vector<std::string>{globalId(0x61), globalId(0x62)}));
    // Storing what is stored adds nothing.
    model.insertDeviceIntoCoreData(manager->devices().get());
    model.insertDeviceIntoCoreData({});
    EXPECT_EQ(storedUuids().size(), 2U);
}

TEST_F(DeviceManagerViewModelTest, ClosingTheScreenStopsTheScanSavesPreferencesAndStoresSavedDevices)
{
    auto& model = makeViewModel();
    model.onAppear();
    // Put into the manager directly as saved, without a connection, so no connect event can
    // account for its record.
    manager->insertDevices(
        {std::make_shared<VexloConnDevice::Device>("s1", "Saved", 0x71, CategoryDevice::HR, State::saved)});
    run();
    binding->clearMessages();
    model.onDisappear();
    run();
    EXPECT_FALSE(model.isPairingViewShowed());
    EXPECT_TRUE(sent("stopScan"));
    EXPECT_EQ(defaults->string(VexloConnDevice::DeviceManager::preferencesKey).value_or(""), binding->preferences);
    EXPECT_EQ(storedUuids(), std::vector<std::string>{"s1"});
}

TEST_F(DeviceManagerViewModelTest, ForgettingRemovesTheRecordsAndHasTheManagerForget)
{
    remember("f1", "Strap", 0x81, 4);
    remember("f2", "Trainer", 0x82, 0);
    auto& model = makeViewModel();
    run();
    model.forget({});
    run();
    EXPECT_EQ(storedUuids().size(), 2U);

    // One call reaches three places: the store's record, the model's copy of the records and the
    // manager's list, from which the forget list then follows.
    model.forget({manager->devices().get().find("f1")});
    run();
    EXPECT_EQ(storedUuids(), std::vector<std::string>{"f2"});
    EXPECT_EQ(uuidsOf(model.devicesCoreData.get()), std::vector<std::string>{"f2"});
    EXPECT_FALSE(manager->devices().get().find("f1")) << "not found in this scan: it leaves the list";
    EXPECT_EQ(uuidsOf(model.devicesToForget.get()), std::vector<std::string>{"f2"});
}

TEST_F(DeviceManagerViewModelTest, WhileUnsubscribedTheSetsKeepTheirValues)
{
    auto& model = makeViewModel();
    run();
    model.cancelSubscribers();
    deviceEvent(kDiscovered, 0x91, "Strap", kHeartRateCode);
    EXPECT_TRUE(model.otherDevices.get().empty());
    // The device was found while the model was not listening. Subscribing again takes over the
    // manager's current set, so the find is not lost though its event is past.
    model.subscribe();
    run();
    EXPECT_EQ(model.otherDevices.get().size(), 1U);
}

TEST_F(DeviceManagerViewModelTest, AnalyticsPropertiesFollowConnectionsAndDisconnections)
{
    // The fake's answers are in place before the device connects, because the properties are read
    // at that moment.
    binding->firmwareVersions[0xa1] = "1.2";
    binding->serialNumbers[0xa1] = "SN9";
    binding->models[0xa1] = 0;
    binding->supportedConfigs.insert({0xa1, 0}); // target power (ERG)
    makeViewModel();
    run();
    // Drops whatever making the model registered, so the positions below count from the
    // connection: `calls[2]` is FW_Power and `calls[4]` HW_Power, whose model number 0 is sent as
    // the text 0.
    analytics.calls.clear();
    deviceEvent(kConnected, 0xa1, "Trainer", kTrainerCode);
    EXPECT_EQ(analytics.keys(),
              (std::vector<std::string>{"DEVICE_IN_Power", "DEVICE_IN_Trainer", "FW_Power", "SERIAL_POWER", "HW_Power",
                                        "IS_CONTROLLABLE", "SUPPORT_ERG", "SUPPORT_BASIC_RESISTANCE"}));
    EXPECT_EQ(analytics.calls[2].value, VexloAnalytics::AnalyticsValue("1.2"));
    EXPECT_EQ(analytics.calls[4].value, VexloAnalytics::AnalyticsValue("0"));

    // A forgotten trainer turns `disconnected`.
    analytics.calls.clear();
    viewModel->forget({device(0xa1)});
    run();
    // Of the eight keys above, the disconnection touches just the two DEVICE_IN ones.
    EXPECT_EQ(analytics.keys(false), (std::vector<std::string>{"DEVICE_IN_Power", "DEVICE_IN_Trainer"}));
}

TEST_F(DeviceManagerViewModelTest, WithoutAnalyticsNothingIsRegistered)
{
    makeViewModel(false);
    deviceEvent(kConnected, 0xb1, "Strap", kHeartRateCode);
    viewModel->forget({device(0xb1)});
    run();
    EXPECT_TRUE(analytics.calls.empty());
}

TEST_F(DeviceManagerViewModelTest, FiftyDevicesInRangeAndOneThatDropsEverySecond)
{
    auto& model = makeViewModel();
    model.onAppear();
    for (int handle = 0x100; handle < 0x100 + 50; ++handle) {
        // The names share 200 letters, a line break and a colour code, and differ in the number at
        // the end: 256 to 305.
        library().deviceCallback(kDiscovered, handle, std::string(200, 'x') + "\n\x1b[31m" + std::to_string(handle),
                                 globalId(handle), kHeartRateCode);
    }
    run();
    EXPECT_EQ(model.otherDevices.get().size(), 50U);
    EXPECT_EQ(sortedByName(model.otherDevices.get()).size(), 50U);

    for (int second = 0; second < 30; ++second) {
        library().deviceCallback(kConnected, 0x200, "Flaky", globalId(0x200), kTrainerCode);
        // Connection and drop arrive before the loop turns, so the model may first look when the
        // device has already gone again; it must be remembered all the same.
        library().deviceCallback(kDisconnected, 0x200, "Flaky", globalId(0x200), kTrainerCode);
        run();
        store.scheduler.advance(std::chrono::seconds{1});
    }
    run();
    EXPECT_EQ(storedUuids(), std::vector<std::string>{globalId(0x200)}) << "remembered once";
    // 50 found and the flaky one make 51, so no device is in both sets or counted twice.
    EXPECT_EQ(model.myDevices.get().size() + model.otherDevices.get().size(), 51U);
}

TEST(SortedByNameTest, PlainByteOrder)
{
    // The bytes decide: A is 65, a is 97 and b is 98, which gives A, a, b whatever the order in
    // the set.
    DeviceSet devices{std::make_shared<VexloConnDevice::Device>("1", "b", 1, CategoryDevice::HR, State::saved),
                      std::make_shared<VexloConnDevice::Device>("2", "A", 2, CategoryDevice::HR, State::saved),
                      std::make_shared<VexloConnDevice::Device>("3", "a", 3, CategoryDevice::HR, State::saved)};
    std::vector<std::string> names;
    for (const auto& device : sortedByName(devices)) {
        names.push_back(device->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "b"}));
    EXPECT_TRUE(sortedByName({}).empty());
}

TEST(DeviceConnectionAlertTest, AlertTable)
{
    // The line break in the name has to become a space, so the message stays on one line.
    const auto trainer =
        std::make_shared<VexloConnDevice::Device>("1", "Neo\n2T", 1, CategoryDevice::TRAINER, State::disconnected);
    struct Case {
        DeviceManagerError error;
        const char* title;
        const char* message;
        std::vector<std::string> arguments;
    };
    // The connection failure is the one error with a title and an argument of its own; the three
    // Bluetooth and ANT errors share a message, and the unknown one has a different text.
    const std::vector<Case> cases{
        {DeviceManagerError::connectionFailed(trainer),
         "DEVICE.LIST.FAILED.CONNECTION.TITLE",
         "DEVICE.LIST.FAILED.CONNECTION.MSG",
         {"Neo 2T"}},
        {DeviceManagerError::UNKNOWN_ERROR, "Error", "error_unknown", {}},
        {DeviceManagerError::BLE_NOT_ALLOWED, "Error", "DEVICE.LIST.BLT.NOTCONNECTED", {}},
        {DeviceManagerError::ANT_COMPONENT_MISSING, "Error", "DEVICE.LIST.BLT.NOTCONNECTED", {}},
        {DeviceManagerError::BLE_NOT_AVAILABLE, "Error", "DEVICE.LIST.BLT.NOTCONNECTED", {}},
    };
    for (const auto& c : cases) {
        const auto alert = DeviceConnectionAlert::make(c.error);
        EXPECT_EQ(alert.title, c.title);
        EXPECT_EQ(alert.message, c.message);
        EXPECT_EQ(alert.messageArguments, c.arguments);
        EXPECT_EQ(alert.primaryButton, (DeviceConnectionAlert::Button{"Ok", true}));
        EXPECT_FALSE(alert.secondaryButton);
    }
    // The id is new for each alert, so the same error raised twice counts as two alerts.
    EXPECT_NE(DeviceConnectionAlert::make(DeviceManagerError::UNKNOWN_ERROR).id,
              DeviceConnectionAlert::make(DeviceManagerError::UNKNOWN_ERROR).id);
}

} // namespace
} // namespace VexloDevices::testing
