/*
 * Checks when a DeviceManager retries lost devices and when it disconnects queued ones, using a
 * recording library binding and a clock the tests move by hand. Connection reports come in through
 * the library callbacks, run() and advance() let delayed work go out, and the resulting library
 * calls are read back from binding->messages(). Because those calls are throttled, a test first
 * lets earlier windows close and clears the messages, then performs the step it measures. Handles
 * are written in hex but appear in decimal in the messages, so 0x11 is expected as 17.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ManagerFixture.h"

namespace VexloConnDevice::testing {
namespace {

using State = DeviceConnectionState;
using namespace std::chrono_literals;

class DeviceManagerReconnectionTest : public ManagerFixture {
protected:
    // Builds a device as it would come from storage: state saved, and by default not discovered,
    // meaning out of range. Its uuid is globalId(handle), the id the library callbacks also pass,
    // so a later report for the handle refers to this same device.
    std::shared_ptr<Device> remembered(int handle, CategoryDevice category, bool discovered = false)
    {
        auto d = std::make_shared<Device>(globalId(handle), "Remembered " + globalId(handle), handle, category,
                                          State::saved);
        d->discovered() = discovered;
        return d;
    }

    // Counts exact matches since the last clearMessages(), so "deviceActivate(1)" would not match
    // "deviceActivate(17)". Use it where other calls may be interleaved; comparing the whole list
    // also checks order and absence of extras.
    int count(const std::string& message) const
    {
        int n = 0;
        for (const auto& m : binding->messages()) {
            n += m == message ? 1 : 0;
        }
        return n;
    }
};

TEST_F(DeviceManagerReconnectionTest, ADroppedTrainerIsRetriedWithinTheThrottle)
{
    deviceEvent(kConnected, 0x11, "Trainer", kTrainer);
    advance(20s); // let the windows opened by start-up and this event pass
    binding->clearMessages();
    deviceEvent(kDisconnected, 0x11, "Trainer", kTrainer);
    // The loss alone already moves the device to reconnecting. The activation is checked only
    // after run() has let the throttled delivery go out.
    EXPECT_EQ(device(0x11)->state().get(), State::reconnecting);
    run();
    EXPECT_EQ(binding->messages(), std::vector<std::string>{"deviceActivate(17)"}) << "a quiet window passes at once";
    EXPECT_TRUE(logged("Reconnecting  name: Trainer"));
    EXPECT_TRUE(logged("DEVICE_MANAGER:  Trying to connect Trainer"));

    // Further attempts come at most once per 10 s, driven by publications of devices().
    binding->clearMessages();
    // Twenty publications one second apart against a 10 s throttle let two attempts through. The
    // callback matters as much as the clock: the 60 s that follow without it bring no attempt at
    // all.
    for (int second = 1; second <= 20; ++second) {
        library().newValueCallback(5, -60.0F, 0x11); // signal strength keeps publishing
        advance(1s);
    }
    EXPECT_EQ(count("deviceActivate(17)"), 2);
    binding->clearMessages();
    advance(60s);
    EXPECT_EQ(count("deviceActivate(17)"), 0) << "nothing publishes, nothing is retried";

    deviceEvent(kConnected, 0x11, "Trainer", kTrainer);
    EXPECT_EQ(device(0x11)->state().get(), State::connected);
    EXPECT_FALSE(device(0x11)->failedConnection().get());
}

TEST_F(DeviceManagerReconnectionTest, ADeviceThatConnectedBeforeItsRetryWentOutIsNeitherRetriedNorDisconnected)
{
    deviceEvent(kConnected, 0x15, "Strap", kHeartRate);
    deviceEvent(kDisconnected, 0x15, "Strap", kHeartRate);
    advance(30s); // the retries of the loss have gone out; every window has closed
    binding->clearMessages();
    // A report of the reconnecting strap opens a window whose first delivery goes out a turn
    // later; the strap's connection is handled first.
    library().deviceCallback(kUpdated, 0x15, "Strap", globalId(0x15), kHeartRate);
    library().deviceCallback(kConnected, 0x15, "Strap", globalId(0x15), kHeartRate);
    // The delivery falls inside these 12 s and has to judge the strap by its state at that moment,
    // connected, not by the reconnecting state that opened the window. Otherwise handle 0x15 (21)
    // would be activated again or treated as a second strap competing with itself.
    advance(12s);
    EXPECT_EQ(device(0x15)->state().get(), State::connected);
    EXPECT_FALSE(manager->devicesToDisconnect().get().contains(*device(0x15))) << "not a rival of itself";
    EXPECT_EQ(count("deviceActivate(21)"), 0);
    EXPECT_EQ(count("deviceDeactivate(21)"), 0);
}

TEST_F(DeviceManagerReconnectionTest, ASecondDeviceOfAConnectedCategoryGivesWay)
{
    // Both passes share one manager, so each uses its own handle for the rival and ends by undoing
    // its changes.
    for (const bool discovered : {false, true}) {
        SCOPED_TRACE(discovered ? "discovered" : "out of range");
        const int handle = discovered ? 0x22 : 0x21;
        deviceEvent(kConnected, 0x20, "Trainer", kTrainer);
        manager->insertDevices(DeviceSet{remembered(handle, CategoryDevice::TRAINER, discovered)});
        binding->clearMessages();
        advance(10s);
        // Insertion asks for a reconnect, but the connected trainer holds the category, so the
        // newcomer falls back to saved without any activation.
        EXPECT_EQ(device(handle)->state().get(), State::saved);
        EXPECT_EQ(count("deviceActivate(" + std::to_string(handle) + ")"), 0);
        EXPECT_EQ(count("deviceDeactivate(" + std::to_string(handle) + ")"), discovered ? 1 : 0);
        // A discovered device gets one deactivate call and stays in the queue; one that is out of
        // range is taken out again.
        EXPECT_EQ(manager->devicesToDisconnect().get().contains(*device(handle)), discovered)
            << "a device out of range leaves the queue without a library call";
        manager->removeDevices();
        manager->devicesToDisconnect() = DeviceSet{};
        // Lets the throttle windows opened in this pass close, so that the next pass starts quiet.
        advance(20s);
    }
}

TEST_F(DeviceManagerReconnectionTest, OtherCategoriesAreRetriedAndTheLastToConnectWins)
{
    deviceEvent(kConnected, 0x30, "Trainer", kTrainer);
    advance(20s);
    // One meter and two straps against a connected trainer: only a connected device of the same
    // category blocks a retry, and devices that are merely reconnecting do not block each other.
    manager->insertDevices(DeviceSet{remembered(0x31, CategoryDevice::POWERMETER), remembered(0x32, CategoryDevice::HR),
                                     remembered(0x33, CategoryDevice::HR)});
    binding->clearMessages();
    run();
    EXPECT_EQ(binding->messages(),
              (std::vector<std::string>{"deviceActivate(49)", "deviceActivate(50)", "deviceActivate(51)"}))
        << "a power meter beside a trainer and two straps without a connected one are all retried";
    // Being retried side by side does not mean both may stay connected. Once the meter (0x31)
    // connects, the trainer (0x30) is queued at once, and its deactivation and saved state follow
    // within the second.
    deviceEvent(kConnected, 0x31, "Meter", kPowerMeter);
    EXPECT_TRUE(manager->devicesToDisconnect().get().contains(*device(0x30)));
    EXPECT_EQ(device(0x31)->state().get(), State::connected);
    advance(1s);
    EXPECT_EQ(device(0x30)->state().get(), State::saved);
    EXPECT_EQ(count("deviceDeactivate(48)"), 1);
}

TEST_F(DeviceManagerReconnectionTest, InsertDevicesPublishesOnce)
{
    // Starts at -1 because the sink receives the current value on subscribing, which brings the
    // counter to 0 before the first insertion.
    int publications = -1;
    auto subscription = manager->devices().publisher().sink([&](const DeviceSet&) { ++publications; });
    manager->insertDevices(DeviceSet{});
    EXPECT_EQ(publications, 1);
    EXPECT_TRUE(manager->devices().get().empty());

    const auto watch = remembered(8888, CategoryDevice::APPLE_WATCH);
    const auto strap = remembered(0x40, CategoryDevice::HR);
    // Two devices in one call still give a single publication. Both are asked to reconnect, but a
    // watch turns that request into connected.
    manager->insertDevices(DeviceSet{strap, watch});
    EXPECT_EQ(publications, 2);
    EXPECT_EQ(strap->state().get(), State::reconnecting);
    EXPECT_EQ(watch->state().get(), State::connected);
}

TEST_F(DeviceManagerReconnectionTest, AQueuedWatchIsSavedButNeverDeactivated)
{
    // Discovered is true so that the missing library call comes from the category and not from the
    // out-of-range path. The two also differ afterwards: the watch remains in the queue.
    const auto watch = remembered(8888, CategoryDevice::APPLE_WATCH, true);
    watch->setState(State::connected);
    manager->update(watch);
    advance(1s);
    binding->clearMessages();
    manager->addToDisconnectProcess(watch);
    advance(5s);
    EXPECT_EQ(watch->state().get(), State::saved);
    EXPECT_TRUE(binding->messages().empty());
    EXPECT_TRUE(manager->devicesToDisconnect().get().contains(*watch));
}

TEST_F(DeviceManagerReconnectionTest, TheQueueIsWorkedOffAtMostOncePerSecond)
{
    deviceEvent(kConnected, 0x50, "Trainer", kTrainer);
    deviceEvent(kConnected, 0x51, "Strap", kHeartRate);
    deviceEvent(kConnected, 0x52, "Cadence", kCadenceSensor);
    advance(1s);
    binding->clearMessages();
    // The queue grows from {80} to {80, 81} to {80, 81, 82}. The first value passes immediately,
    // the middle one is superseded, and the last goes out when the window ends. Since 80 is still
    // queued then, it is deactivated twice, giving 1 + 3 = 4 calls.
    manager->disconnectAllDevices(); // three changes of the queue in one turn
    run();
    EXPECT_EQ(binding->messages(), std::vector<std::string>{"deviceDeactivate(80)"})
        << "the first change passes at once";
    advance(1s); // the window's latest value
    EXPECT_EQ(binding->messages(), (std::vector<std::string>{"deviceDeactivate(80)", "deviceDeactivate(80)",
                                                             "deviceDeactivate(81)", "deviceDeactivate(82)"}));
    advance(10s);
    EXPECT_EQ(binding->messages().size(), 4U) << "an unchanged queue is not worked off again";
    for (int handle = 0x50; handle <= 0x52; ++handle) {
        EXPECT_EQ(device(handle)->state().get(), State::saved);
    }
    EXPECT_EQ(manager->recoverMode(), false);
}

TEST_F(DeviceManagerReconnectionTest, ASecondCancellationSubscriptionWorksTheQueueTwice)
{
    deviceEvent(kConnected, 0x60, "Trainer", kTrainer);
    // Adds a subscription to the one the manager already has, so a single change of the queue is
    // worked off by both and handle 0x60 (96) is deactivated twice.
    manager->bindingCancelConnections();
    manager->bindingReconnections(); // replaces, does not add
    advance(10s);
    binding->clearMessages();
    manager->addToDisconnectProcess(device(0x60));
    run();
    EXPECT_EQ(count("deviceDeactivate(96)"), 2);
}

TEST_F(DeviceManagerReconnectionTest, ControllableAsksTargetPowerThenBasicResistance)
{
    // Each pair is a handle and a config it supports. Handle 1 fails on config 0 and succeeds on
    // 1, so two questions are asked; handle 2 succeeds on 0 and the second question is skipped;
    // handle 3 supports neither.
    binding->supportedConfigs = {{1, 1}, {2, 0}};
    EXPECT_TRUE(manager->isControllable(1));
    EXPECT_EQ(binding->messages(),
              (std::vector<std::string>{"deviceSupportsConfig(1, 0)", "deviceSupportsConfig(1, 1)"}));
    binding->clearMessages();
    EXPECT_TRUE(manager->isControllable(2));
    EXPECT_EQ(binding->messages(), std::vector<std::string>{"deviceSupportsConfig(2, 0)"});
    EXPECT_FALSE(manager->isControllable(3));
}

TEST_F(DeviceManagerReconnectionTest, ANewManagerReleasesItsSubscriptions)
{
    // The weak pointer expires only if no subscription holds a strong reference to the manager. A
    // device is queued just before the reset so that there is pending work which could still fire.
    std::weak_ptr<DeviceManager> weak = manager;
    deviceEvent(kConnected, 0x70, "Trainer", kTrainer);
    manager->addToDisconnectProcess(device(0x70));
    manager.reset();
    EXPECT_TRUE(weak.expired());
    // Calls made up to the reset do not matter here; from now on even 30 s of elapsed time must
    // not reach the library.
    binding->clearMessages();
    advance(30s);
    EXPECT_TRUE(binding->messages().empty());
}

} // namespace
} // namespace VexloConnDevice::testing
