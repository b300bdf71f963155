/*
 * Drives a device manager through the callbacks that the library would make and checks what
 * subscribers and listeners see of them. A callback, from whatever thread, just queues work; run()
 * then handles it on the test's thread, where the published properties change. That is why several
 * tests check before run() that nothing has moved and after it that everything has. Protocol
 * events are plain numbers, event first and protocol second, and the fake binding supplies the
 * answers the manager asks for while it handles them.
 */
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/ManagerFixture.h"

namespace VexloConnDevice::testing {
namespace {

using State = DeviceConnectionState;
using E = DeviceManagerError;

class DeviceManagerCallbacksTest : public ManagerFixture {};

TEST_F(DeviceManagerCallbacksTest, CallbacksFromLibraryThreadsLandOnMainInOrder)
{
    const auto mainThread = std::this_thread::get_id();
    std::vector<float> powers;
    bool allOnMain = true;
    std::shared_ptr<Device> trainer;

    // The thread is joined before anything is checked, so by then the queue holds the device
    // event, the 50 values and the protocol event in that order, and the test's own variables need
    // no lock.
    std::thread bluetoothQueue([this] {
        library().deviceCallback(kConnected, 0x11, "Trainer", "0011", kTrainer);
        for (int i = 1; i <= 50; ++i) {
            library().newValueCallback(1, static_cast<float>(i), 0x11);
        }
        library().protocolCallback(0, 0);
    });
    bluetoothQueue.join();
    EXPECT_TRUE(manager->devices().get().empty()) << "nothing is handled on the library's thread";
    EXPECT_EQ(manager->bleCurrentStatus().get(), std::nullopt);

    // Subscribed after the callbacks were queued but before run(), so the sink sees every change.
    // The empty set delivered on subscription and the connected event carry no power and add
    // nothing; each value then publishes the set once. A second publication after value 7 would
    // push 7 twice and give 51 entries.
    auto subscription = manager->devices().publisher().sink([&](const DeviceSet& devices) {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        if (const auto device = devices[0x11]) {
            if (const auto power = device->power().get()) {
                powers.push_back(*power);
            }
        }
    });
    run();
    ASSERT_EQ(powers.size(), 50U);
    for (std::size_t i = 0; i < powers.size(); ++i) {
        EXPECT_EQ(powers[i], static_cast<float>(i + 1));
    }
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(device(0x11)->state().get(), State::connected);
    EXPECT_EQ(manager->bleCurrentStatus().get(), std::optional<bool>(true));
}

TEST_F(DeviceManagerCallbacksTest, ACallOnTheMainThreadIsHandledAfterItReturns)
{
    library().protocolCallback(0, 0);
    library().deviceCallback(kDiscovered, 0x22, "Strap", "0022", kHeartRate);
    EXPECT_EQ(manager->bleCurrentStatus().get(), std::nullopt);
    EXPECT_TRUE(manager->devices().get().empty());
    run();
    EXPECT_EQ(manager->bleCurrentStatus().get(), std::optional<bool>(true));
    EXPECT_EQ(manager->devices().get().size(), 1U);
}

TEST_F(DeviceManagerCallbacksTest, ProtocolAndScanEventsScript)
{
    // Each row gives the complete expected state after its event, not just what changed, so
    // unchanged columns are checked too.
    struct Step {
        const char* what;
        int event;
        int protocol;
        std::optional<bool> ble;
        std::optional<ScanningStatus> scanning;
        std::optional<E::Code> error;
    };
    const std::optional<ScanningStatus> none;
    // The rows share one manager and build on each other, so their order matters. In the scanning
    // pair ANT comes first and BLE second: {false, true} becomes {true, true} when the ANT scan
    // starts, then {true, false} when the BLE scan finishes. Disabling BLE leaves the pair alone,
    // while event 5 clears both halves.
    const std::vector<Step> script{
        {"count code changes nothing", 6, 0, std::nullopt, none, std::nullopt},
        {"ANT enabled is not tracked", 0, 1, std::nullopt, none, std::nullopt},
        {"BLE enabled", 0, 0, true, none, std::nullopt},
        {"BLE scan started", 2, 0, true, ScanningStatus{false, true}, std::nullopt},
        {"ANT scan started", 2, 1, true, ScanningStatus{true, true}, std::nullopt},
        {"BLE scan finished", 4, 0, true, ScanningStatus{true, false}, std::nullopt},
        {"ANT scan finished", 4, 1, true, ScanningStatus{false, false}, std::nullopt},
        {"BLE scan failed: adapter off", 3, 0, true, ScanningStatus{false, false}, E::BLE_NOT_AVAILABLE},
        {"scan started leaves the error", 2, 0, true, ScanningStatus{false, true}, E::BLE_NOT_AVAILABLE},
        {"BLE disabled", 1, 0, false, ScanningStatus{false, true}, E::BLE_NOT_AVAILABLE},
        {"none available", 5, 2, false, ScanningStatus{false, false}, E::BLE_NOT_AVAILABLE},
    };
    // The answer for protocol 0 is set before the script starts; the failed scan turns this 2 into
    // BLE_NOT_AVAILABLE.
    binding->scanErrors[0] = 2;
    for (const auto& step : script) {
        library().protocolCallback(step.event, step.protocol);
        run();
        EXPECT_EQ(manager->bleCurrentStatus().get(), step.ble) << step.what;
        EXPECT_EQ(manager->scanningCurrentStatus().get(), step.scanning) << step.what;
        const auto error = manager->managerError().get();
        EXPECT_EQ(error ? std::optional(error->code()) : std::nullopt, step.error) << step.what;
    }
    EXPECT_TRUE(logged("ANT not supported"));
}

TEST_F(DeviceManagerCallbacksTest, AScanFailureWithoutErrorCodeClearsTheError)
{
    // An error is put in force first, otherwise a manager that ignored the event would pass as
    // well.
    manager->managerError() = std::optional<DeviceManagerError>(E::BLE_NOT_AVAILABLE);
    binding->scanErrors[0] = 0;
    library().protocolCallback(3, 0);
    run();
    EXPECT_EQ(manager->managerError().get(), std::nullopt);
    EXPECT_EQ(binding->messages(), std::vector<std::string>{"scanError(0)"});
}

// The library reports "none available" for no particular protocol; asking about that protocol
// would clear the alert although Bluetooth is off. The manager asks about Bluetooth LE instead.
TEST_F(DeviceManagerCallbacksTest, ScanAskedForWhileBluetoothIsOffRaisesTheError)
{
    // All three answers must lead to the same error, even 0, which clears the error when it
    // follows a failed scan in the test above.
    struct Case {
        std::optional<int> bleScanError; // none: the protocol was never added
    };
    for (const auto& c : {Case{2}, Case{std::nullopt}, Case{0}}) {
        // Without this the 2 of the first case would still be the answer in the case that stands
        // for a missing protocol.
        binding->scanErrors.clear();
        if (c.bleScanError) {
            binding->scanErrors[0] = *c.bleScanError;
        }
        manager->managerError() = std::nullopt;
        library().protocolCallback(5, 2);
        run();
        ASSERT_TRUE(manager->managerError().get().has_value()) << c.bleScanError.value_or(-1);
        EXPECT_EQ(manager->managerError().get()->code(), E::BLE_NOT_AVAILABLE);
        EXPECT_EQ(manager->scanningCurrentStatus().get(), std::optional(ScanningStatus{false, false}));
    }
}

TEST_F(DeviceManagerCallbacksTest, AutoModeEndsWithTheLastScan)
{
    manager->setAutoMode(true);
    library().protocolCallback(5, 2); // the status had no value when it was tested
    run();
    EXPECT_TRUE(manager->autoMode());
    // The status is {false, false} by now. The start makes it {false, true}, and the finish brings
    // it back to both false, which is the moment auto mode ends.
    library().protocolCallback(2, 0);
    run();
    EXPECT_TRUE(manager->autoMode());
    library().protocolCallback(4, 0);
    run();
    EXPECT_FALSE(manager->autoMode());
    // Switched on again while both scan flags are false: only the kind of event keeps auto mode
    // alive here.
    manager->setAutoMode(true);
    library().protocolCallback(1, 0); // not a scan event
    run();
    EXPECT_TRUE(manager->autoMode());
}

class RecordingListener final : public LogListener {
public:
    void onLogReceived(LogLevel level, const std::string& text) override { lines.emplace_back(level, text); }
    std::vector<std::pair<LogLevel, std::string>> lines;
};

TEST_F(DeviceManagerCallbacksTest, LogLinesReachTheListenerWithoutLineFeeds)
{
    library().logCallback(2, "lost\n");
    run(); // no listener yet: dropped
    const auto listener = std::make_shared<RecordingListener>();
    manager->setLogListener(listener);
    // Code 5 arrives as info and 3 as warning. Line feeds go wherever they stand, not just at the
    // end, so "two\nlines\n" becomes "twolines".
    library().logCallback(5, "abc\n");
    library().logCallback(3, "two\nlines\n");
    EXPECT_TRUE(listener->lines.empty()) << "delivered on the main queue";
    run();
    using Line = std::pair<LogLevel, std::string>;
    EXPECT_EQ(listener->lines, (std::vector<Line>{{LogLevel::info, "abc"}, {LogLevel::warning, "twolines"}}));
    EXPECT_TRUE(diagnostics.empty()) << "log lines are not diagnostic lines";
}

class ThrowingListener final : public LogListener {
public:
    void onLogReceived(LogLevel, const std::string&) override { throw std::runtime_error("disk full"); }
};

TEST_F(DeviceManagerCallbacksTest, AFailingListenerDoesNotStopLaterWork)
{
    manager->setLogListener(std::make_shared<ThrowingListener>());
    library().logCallback(2, "line\n");
    // Queued behind the failing line, so its effect shows that the exception was caught around the
    // listener and did not break off run().
    library().protocolCallback(0, 0);
    run();
    EXPECT_TRUE(logged("LogListener failed: disk full"));
    EXPECT_EQ(manager->bleCurrentStatus().get(), std::optional<bool>(true));
}

TEST_F(DeviceManagerCallbacksTest, DerivedPublishersFollowTheSourceOfEachKind)
{
    std::vector<std::optional<float>> first;
    std::vector<std::optional<float>> second;
    auto a = manager->powerPublisher().sink([&](const std::optional<float>& v) { first.push_back(v); });
    EXPECT_EQ(first, std::vector<std::optional<float>>{std::nullopt}) << "the current value at once";

    deviceEvent(kConnected, 0x11, "Trainer", kTrainer);
    library().newValueCallback(1, 250.0F, 0x11);
    run();
    // This sink joins after the value is in place, so its history starts with 250 and has no empty
    // entry, unlike the first one.
    auto b = manager->powerPublisher().sink([&](const std::optional<float>& v) { second.push_back(v); });
    EXPECT_EQ(first.back(), std::optional(250.0F));
    EXPECT_EQ(second, std::vector<std::optional<float>>{250.0F}) << "each read is its own publisher";

    std::vector<std::size_t> connectedCounts;
    auto c = manager->allConnectedPublisher().sink([&](const DeviceSet& s) { connectedCounts.push_back(s.size()); });
    std::optional<float> heartRate = 0.0F;
    auto d = manager->heartRatePublisher().sink([&](const std::optional<float>& v) { heartRate = v; });
    deviceEvent(kConnected, 0x22, "Strap", kHeartRate);
    library().newValueCallback(4, 140.0F, 0x22);
    run();
    EXPECT_EQ(heartRate, std::optional(140.0F));
    // The trainer was already connected on subscription, hence 1. The strap does not displace a
    // trainer that has reported no heart rate, so both count in the end.
    EXPECT_EQ(connectedCounts.front(), 1U);
    EXPECT_EQ(connectedCounts.back(), 2U);
}

TEST_F(DeviceManagerCallbacksTest, VersionAndConstants)
{
    EXPECT_FALSE(DeviceManager::getVersion().empty());
    EXPECT_EQ(DeviceManager::TAG, "DEVICE_MANAGER: ");
    // Saved preferences are looked up under this key; with another one, texts stored earlier would
    // no longer be found.
    EXPECT_EQ(DeviceManager::preferencesKey, "VXCommPreferences");
    EXPECT_EQ(DeviceManager::APPLE_WATCH_DEVICE_ID, 8888);
    EXPECT_THROW((void)DeviceManager::create(nullptr, main), std::invalid_argument);
}

} // namespace
} // namespace VexloConnDevice::testing
