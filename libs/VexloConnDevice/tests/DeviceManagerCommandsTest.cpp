/*
 * Checks the calls an application makes on the device manager: scanning, connecting, forgetting,
 * trainer settings, device information and saved preferences. The commands act before they return,
 * so most tests compare the fake binding's recorded messages, exact and in order, straight after
 * the call. Beside the messages they check device states, how often a property publishes, and the
 * recover mode, which a restore switches on and a new scan or connection attempt switches off.
 * Only the test of a restart needs run() and advance(), because there library reports and the
 * passing of time play a part.
 */
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ManagerFixture.h"
#include <Foundation/UserDefaults.h>

namespace VexloConnDevice::testing {
namespace {

using State = DeviceConnectionState;
using Messages = std::vector<std::string>;
using namespace std::chrono_literals;

class DeviceManagerCommandsTest : public ManagerFixture {
protected:
    // Puts a device into the manager without any library event, so it can start in whatever state
    // a test needs and no message is recorded for it. The manager keeps this same object, which
    // lets tests read the outcome through the returned pointer.
    std::shared_ptr<Device> listed(int handle, CategoryDevice category, State state)
    {
        auto d = std::make_shared<Device>(globalId(handle), "Device " + globalId(handle), handle, category, state);
        manager->update(d);
        return d;
    }

    template <class Action>
    int publications(Reactive::Published<DeviceSet>& property, Action action)
    {
        // Subscribing delivers the current value at once and lifts the count to 0, so the result
        // covers only what the action itself publishes. Work that the action merely queues is not
        // counted, as nothing here drains the queue.
        int count = -1;
        auto subscription = property.publisher().sink([&](const DeviceSet&) { ++count; });
        action();
        return count;
    }
};

TEST_F(DeviceManagerCommandsTest, ScanningMessageSequences)
{
    struct Case {
        const char* what;
        std::function<void(DeviceManager&)> call;
        Messages expected;
    };
    // startScanning first goes through the whole sequence of removeDisconnectedDevices, restart of
    // the scan included, and then starts the scan once more, hence two "startScan". The library
    // takes a 32-bit timeout: 1 << 40 is 1099511627776 and is cut to 2147483647, and the smallest
    // 64-bit value is raised to -2147483648 instead of wrapping round.
    const std::vector<Case> cases{
        {"startScanning",
         [](DeviceManager& m) { m.startScanning(); },
         {"removeDisconnectedDevices", "stopScan", "startScan", "startScan"}},
        {"stopScanning", [](DeviceManager& m) { m.stopScanning(); }, {"stopScan"}},
        {"removeDisconnectedDevices",
         [](DeviceManager& m) { m.removeDisconnectedDevices(); },
         {"removeDisconnectedDevices", "stopScan", "startScan"}},
        {"removeDevices", [](DeviceManager& m) { m.removeDevices(); }, {"flushDeviceCache"}},
        {"setBle on", [](DeviceManager& m) { m.setBle(true); }, {"addProtocol(0)"}},
        {"setBle off", [](DeviceManager& m) { m.setBle(false); }, {"removeProtocol(0)"}},
        {"isScanning", [](DeviceManager& m) { (void)m.isScanning(); }, {"isScanning"}},
        {"timeout as the application passes it",
         [](DeviceManager& m) { m.setScanningTimeout(20000000); },
         {"setScanningTimeout(20000000)"}},
        {"timeout beyond 32 bits is clamped",
         [](DeviceManager& m) { m.setScanningTimeout(std::int64_t{1} << 40); },
         {"setScanningTimeout(2147483647)"}},
        {"negative timeout beyond 32 bits is clamped",
         [](DeviceManager& m) { m.setScanningTimeout(std::numeric_limits<std::int64_t>::min()); },
         {"setScanningTimeout(-2147483648)"}},
    };
    for (const auto& c : cases) {
        // One manager serves all rows, so the messages of the row before have to go.
        binding->clearMessages();
        c.call(*manager);
        EXPECT_EQ(binding->messages(), c.expected) << c.what;
    }
    // The row above pins only that the library is asked; this checks that its answer is handed
    // back.
    binding->scanning = true;
    EXPECT_TRUE(manager->isScanning());
}

TEST_F(DeviceManagerCommandsTest, StartScanningResetsDevicesNotConnected)
{
    const auto connected = listed(1, CategoryDevice::TRAINER, State::connected);
    const auto connecting = listed(2, CategoryDevice::HR, State::connecting);
    // Both flags are raised on both devices, so that a reset can be told apart from a flag that
    // was never set.
    for (const auto& d : {connected, connecting}) {
        d->discovered() = true;
        d->failedConnection() = true;
    }
    manager->setRecoverMode(true);
    const int published = publications(manager->devices(), [&] { manager->startScanning(); });
    EXPECT_EQ(published, 0) << "only the devices' own properties publish";
    // A connected device keeps its flags through a new scan. One that is still connecting loses
    // them and has to be seen again.
    EXPECT_TRUE(connected->discovered().get());
    EXPECT_TRUE(connected->failedConnection().get());
    EXPECT_FALSE(connecting->discovered().get());
    EXPECT_FALSE(connecting->failedConnection().get());
    EXPECT_FALSE(manager->recoverMode());
}

TEST_F(DeviceManagerCommandsTest, RemoveDevicesPublishesTheEmptySetOnce)
{
    // Emptying a set that is already empty publishes too, so subscribers can count on one
    // publication for each call.
    EXPECT_EQ(publications(manager->devices(), [&] { manager->removeDevices(); }), 1);
    listed(1, CategoryDevice::TRAINER, State::connected);
    EXPECT_EQ(publications(manager->devices(), [&] { manager->removeDevices(); }), 1);
    EXPECT_TRUE(manager->devices().get().empty());
}

TEST_F(DeviceManagerCommandsTest, ConnectDeviceFromEachState)
{
    // recoverModeCleared also tells whether an attempt was made at all: the log line is expected
    // in exactly the same rows.
    struct Case {
        State before;
        CategoryDevice category;
        State after;
        Messages messages;
        bool recoverModeCleared;
    };
    // A saved device goes to reconnecting, while a disconnected or unknown one goes to connecting.
    // A device already connecting or connected is left alone, with no library call and recover
    // mode kept. The watch counts as an attempt, so recover mode ends and the line is logged, but
    // the library is not asked to activate it and its state stays saved.
    const std::vector<Case> cases{
        {State::disconnected, CategoryDevice::TRAINER, State::connecting, {"deviceActivate(5)"}, true},
        {State::unknown, CategoryDevice::TRAINER, State::connecting, {"deviceActivate(5)"}, true},
        {State::saved, CategoryDevice::TRAINER, State::reconnecting, {"deviceActivate(5)"}, true},
        {State::reconnecting, CategoryDevice::TRAINER, State::reconnecting, {"deviceActivate(5)"}, true},
        {State::connecting, CategoryDevice::TRAINER, State::connecting, {}, false},
        {State::connected, CategoryDevice::TRAINER, State::connected, {}, false},
        {State::saved, CategoryDevice::APPLE_WATCH, State::saved, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(description(c.before)) + " " + std::to_string(c.category.rawValue()));
        const auto d = std::make_shared<Device>("0005", "Five", 5, c.category, c.before);
        // Queued for disconnection beforehand, so that the cancellation can be seen. It is
        // expected in every row, also where the device is already connected and no attempt
        // follows.
        manager->addToDisconnectProcess(d);
        manager->setRecoverMode(true);
        binding->clearMessages();
        // Each row's device is called Five, so a line logged for an earlier row would satisfy the
        // check below.
        diagnostics.clear();
        const int queuePublications = publications(manager->devicesToDisconnect(), [&] { manager->connectDevice(d); });
        EXPECT_EQ(queuePublications, 1);
        EXPECT_FALSE(manager->devicesToDisconnect().get().contains(*d)) << "a pending disconnection is cancelled";
        EXPECT_EQ(d->state().get(), c.after);
        EXPECT_EQ(binding->messages(), c.messages);
        EXPECT_EQ(manager->recoverMode(), !c.recoverModeCleared);
        EXPECT_EQ(logged("\"DEVICE_MANAGER:  Trying to connect Five\""), c.recoverModeCleared);
    }
}

TEST_F(DeviceManagerCommandsTest, ForgetKeepsOnlyDevicesSeenInThisScan)
{
    const auto seen = listed(1, CategoryDevice::TRAINER, State::saved);
    // This flag is the sole difference that counts: both devices end up disconnected, but the one
    // not seen in the scan also leaves the list.
    seen->discovered() = true;
    const auto gone = listed(2, CategoryDevice::HR, State::saved);
    EXPECT_EQ(publications(manager->devices(), [&] { manager->forget(seen); }), 1);
    EXPECT_EQ(publications(manager->devices(), [&] { manager->forget(gone); }), 1);
    EXPECT_EQ(seen->state().get(), State::disconnected);
    EXPECT_EQ(gone->state().get(), State::disconnected);
    EXPECT_NE(device(1), nullptr);
    EXPECT_EQ(device(2), nullptr);
    EXPECT_TRUE(binding->messages().empty()) << "the library keeps the device";
}

TEST_F(DeviceManagerCommandsTest, DisconnectAllQueuesEveryDevice)
{
    // With nothing listed there is nothing to queue and nothing is published. With two devices the
    // queue publishes once for each, and a device that is already disconnected is queued as well.
    EXPECT_EQ(publications(manager->devicesToDisconnect(), [&] { manager->disconnectAllDevices(); }), 0);
    listed(1, CategoryDevice::TRAINER, State::connected);
    listed(2, CategoryDevice::HR, State::disconnected);
    EXPECT_EQ(publications(manager->devicesToDisconnect(), [&] { manager->disconnectAllDevices(); }), 2);
    EXPECT_EQ(manager->devicesToDisconnect().get().size(), 2U);
    EXPECT_EQ(device(1)->state().get(), State::connected) << "queueing changes no state";
    EXPECT_TRUE(binding->messages().empty());
}

TEST_F(DeviceManagerCommandsTest, TrainerSettingsCarryTheirLibraryCodes)
{
    // The check takes a device while the setter takes only a value, which is why the expected
    // setConfigValue message carries no handle.
    struct Case {
        const char* what;
        std::function<bool(DeviceManager&, const Device&)> supports;
        std::function<void(DeviceManager&, float)> set;
        int code;
    };
    const std::vector<Case> cases{
        {"target power", &DeviceManager::supportsConfigValueTargetPower, &DeviceManager::setConfigValueTargetPower, 0},
        {"basic resistance", &DeviceManager::supportsConfigValueBasicResistance,
         &DeviceManager::setConfigValueBasicResistance, 1},
        {"slope", &DeviceManager::supportsConfigValueSlope, &DeviceManager::setConfigValueSlope, 5},
        {"user weight", &DeviceManager::supportsConfigValueUserWeigth, &DeviceManager::setConfigValueUserWeigth, 7},
        {"bike weight", &DeviceManager::supportsConfigValueBikeWeigth, &DeviceManager::setConfigValueBikeWeigth, 8},
        {"wheel size", &DeviceManager::supportsConfigValueWheelSize, &DeviceManager::setConfigValueWheelSize, 9},
        {"gear ratio", &DeviceManager::supportsConfigGearRatio, &DeviceManager::setConfigGearRatio, 10},
    };
    const Device trainer("0021", "Trainer", 0x21, CategoryDevice::TRAINER, State::connected);
    for (const auto& c : cases) {
        binding->clearMessages();
        // The fake supports just this pair of handle and code, so a check that asked with a
        // neighbouring code would get false.
        binding->supportedConfigs = {{0x21, c.code}};
        EXPECT_TRUE(c.supports(*manager, trainer)) << c.what;
        binding->supportedConfigs.clear();
        EXPECT_FALSE(c.supports(*manager, trainer)) << c.what;
        c.set(*manager, 200.0F);
        const auto code = std::to_string(c.code);
        // Handle 0x21 appears as 33. The support question is there twice because the manager asks
        // the library each time and does not remember the first answer.
        EXPECT_EQ(binding->messages(),
                  (Messages{"deviceSupportsConfig(33, " + code + ")", "deviceSupportsConfig(33, " + code + ")",
                            "setConfigValue(" + code + ", 200.000000)"}))
            << c.what;
    }
}

TEST_F(DeviceManagerCommandsTest, DeviceInformation)
{
    struct Case {
        int model;
        int manufacturer;
        std::string hardware;
        bool vexlo;
        bool vexloBike;
    };
    // Manufacturer 67 alone makes a device a Vexlo one, whatever its model: 33 and 0 both pass. A
    // bike needs 67 together with model 37 or 32, so model 32 from manufacturer 12 is neither. The
    // hardware text is simply the model number.
    const std::vector<Case> cases{
        {37, 67, "37", true, true},   {32, 67, "32", true, true}, {33, 67, "33", true, false},
        {32, 12, "32", false, false}, {0, 67, "0", true, false},  {-1, -1, "-1", false, false},
    };
    const Device trainer("0009", "Trainer", 9, CategoryDevice::TRAINER, State::connected);
    for (const auto& c : cases) {
        binding->models[9] = c.model;
        binding->manufacturers[9] = c.manufacturer;
        EXPECT_EQ(manager->getHardware(trainer), c.hardware);
        EXPECT_EQ(manager->isVexlo(trainer), c.vexlo) << c.model << "/" << c.manufacturer;
        EXPECT_EQ(manager->isVexloBike(trainer), c.vexloBike) << c.model << "/" << c.manufacturer;
    }
    binding->clearMessages();
    // Model 33 already rules a bike out, so the second question to the library is spared.
    binding->models[9] = 33;
    (void)manager->isVexloBike(trainer);
    EXPECT_EQ(binding->messages(), Messages{"deviceModel(9)"}) << "the manufacturer only when the model matches";

    binding->firmwareVersions[9] = "4.2.1";
    binding->serialNumbers[9] = "SN-77";
    EXPECT_EQ(manager->getFirmwareVersion(trainer), "4.2.1");
    EXPECT_EQ(manager->getSerialNumber(trainer), "SN-77");
    // The fake has no entry for this handle: the texts come back empty and the model as -1, which
    // getHardware passes on as "-1".
    const Device unknown("ffff", "?", 0xffff, CategoryDevice::UNKNOWN, State::unknown);
    EXPECT_EQ(manager->getFirmwareVersion(unknown), "");
    EXPECT_EQ(manager->getHardware(unknown), "-1");
}

TEST_F(DeviceManagerCommandsTest, RecoverPreferencesOnceUntilTheNextScan)
{
    listed(1, CategoryDevice::TRAINER, State::connected);
    int emptied = 0;
    auto subscription = manager->devices().publisher().sink([&](const DeviceSet& d) { emptied += d.empty() ? 1 : 0; });
    // Counting starts after the subscription, so the set delivered at that moment cannot be
    // mistaken for the flush.
    emptied = 0;
    const std::string text = R"({"fileVersion":"1.0","Devices":[{"id":"0001"}]})";
    // The scan question comes first because it decides whether the restore may go ahead. Then the
    // scan is stopped and the old devices are flushed, both before the text is loaded.
    manager->recoverUserPreferences(text);
    EXPECT_EQ(binding->messages(),
              (Messages{"isScanning", "stopScan", "flushDeviceCache", "loadUserPreferences(" + text + ")"}));
    EXPECT_EQ(emptied, 1);
    EXPECT_TRUE(manager->recoverMode());

    binding->clearMessages();
    manager->recoverUserPreferences(text);
    EXPECT_EQ(binding->messages(), Messages{"isScanning"}) << "a restore is already running";

    // Ends the restore, so that the refusal below can only come from the running scan and not from
    // a recover mode left on.
    manager->startScanning();
    EXPECT_FALSE(manager->recoverMode());
    binding->scanning = true;
    binding->clearMessages();
    manager->recoverUserPreferences(text);
    EXPECT_EQ(binding->messages(), Messages{"isScanning"}) << "ignored while a scan runs";
    binding->scanning = false;
    binding->clearMessages();
    // Neither a restore nor a scan is in the way now, so the same text is accepted again.
    manager->recoverUserPreferences(text);
    EXPECT_EQ(binding->messages().back(), "loadUserPreferences(" + text + ")");
}

TEST_F(DeviceManagerCommandsTest, PreferencesSavedAndRestoredOnTheNextStart)
{
    const auto defaults = Foundation::UserDefaults::makeInMemory();
    binding->preferences = R"({"fileVersion":"1.0","Devices":[{"id":"0011"},{"id":"0022"}]})";
    // Storing can fail and reports it in its result; stopping here keeps a failed store from
    // looking like a failed restore further down.
    ASSERT_TRUE(defaults->set(DeviceManager::preferencesKey, manager->saveUserPreferences()).has_value());

    // The next start: a new binding and manager; Bluetooth reports on, then the text goes back.
    auto nextBinding = std::make_shared<FakeBinding>();
    auto next = DeviceManager::create(nextBinding, main, [](std::string_view) {});
    // The second manager has its own binding, so its library reports must go in through that
    // binding's delegate. It shares the main queue with the first one, and run() and advance()
    // therefore serve it too.
    auto& nextLibrary = *nextBinding->delegate();
    nextLibrary.protocolCallback(0, 0);
    run();
    ASSERT_EQ(next->bleCurrentStatus().get(), std::optional<bool>(true));
    const auto stored = defaults->string(DeviceManager::preferencesKey);
    ASSERT_TRUE(stored.has_value());
    next->recoverUserPreferences(*stored);
    EXPECT_EQ(nextBinding->messages().back(), "loadUserPreferences(" + binding->preferences + ")");

    // The library reports each listed device as loaded; the reconnection then activates them.
    nextLibrary.deviceCallback(kLoaded, 0x11, "Trainer", "0011", kTrainer);
    nextLibrary.deviceCallback(kLoaded, 0x22, "Strap", "0022", kHeartRate);
    run();
    ASSERT_EQ(next->devices().get().size(), 2U);
    for (const auto& d : next->devices().get()) {
        EXPECT_EQ(d->state().get(), State::reconnecting) << d->name();
    }
    // Leaves only the activations that the passing of time brings about.
    nextBinding->clearMessages();
    // Ten seconds are enough for one attempt per device: handle 0x11 is 17 and 0x22 is 34.
    advance(10s);
    EXPECT_EQ(nextBinding->messages(), (Messages{"deviceActivate(17)", "deviceActivate(34)"}));
    EXPECT_FALSE(next->recoverMode()) << "a reconnection attempt ends the restore";
}

TEST_F(DeviceManagerCommandsTest, BluetoothParametersNeedTheLibrarysOwnBinding)
{
    // The fake is not that binding, so the call has to come back quietly without passing anything
    // on.
    manager->loadBTLEParameters(R"({"KnownDevices":[]})");
    EXPECT_TRUE(binding->messages().empty());
}

} // namespace
} // namespace VexloConnDevice::testing
