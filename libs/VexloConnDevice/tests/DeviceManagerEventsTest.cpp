/*
 * Checks how library events change the device list: which state each event leads to, how often the
 * list publishes, when an error is raised and when a lost device is retried. An event is looked up
 * by its handle, and the outcome depends on the state the device was in and on whether its
 * disconnection had been requested. A connecting device can also push a connected one of the same
 * kind into the disconnect queue. Devices are told apart by their global identifier, so a known
 * device that turns up under a new handle replaces its old entry. Time-driven retries are brought
 * about with advance().
 */
#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ManagerFixture.h"

namespace VexloConnDevice::testing {
namespace {

using State = DeviceConnectionState;
using E = DeviceManagerError;
using namespace std::chrono_literals;

class DeviceManagerEventsTest : public ManagerFixture {
protected:
    /// Number of publications of devices() during `action`.
    template <class Action>
    int devicesPublications(Action action)
    {
        int count = -1; // the current value on subscription
        auto subscription = manager->devices().publisher().sink([&](const DeviceSet&) { ++count; });
        action();
        return count;
    }

    // False for a handle that is not listed as well as for a listed device that is not queued, so
    // a negative check does not prove that the device exists.
    bool queued(int handle) const
    {
        const auto d = device(handle);
        return d && manager->devicesToDisconnect().get().contains(*d);
    }
};

TEST_F(DeviceManagerEventsTest, EventsForNewHandles)
{
    // The active column is what the library answers when asked, and the publications column counts
    // changes of the list, not of the device's own properties.
    struct Case {
        const char* what;
        int event;
        int handle;
        bool active;
        std::optional<State> state; // none: not inserted
        bool discovered;
        int publications;
    };
    // The active answer decides between connected and disconnected for discovered and updated
    // events; a connected event needs no such answer. Loading leads to reconnecting, except for
    // the watch's handle 8888, which is connected at once. A new discovered device publishes
    // twice, the other accepted events once, and codes without a meaning for devices neither
    // insert nor publish.
    const std::vector<Case> cases{
        {"loaded", kLoaded, 0x31, false, State::reconnecting, false, 1},
        {"loaded watch", kLoaded, 8888, false, State::connected, false, 1},
        {"discovered, inactive", kDiscovered, 0x32, false, State::disconnected, true, 2},
        {"discovered, active", kDiscovered, 0x33, true, State::connected, true, 2},
        {"updated, active", kUpdated, 0x34, true, State::connected, true, 1},
        {"updated, inactive", kUpdated, 0x35, false, State::disconnected, false, 1},
        {"connected", kConnected, 0x36, false, State::connected, true, 1},
        {"disconnected (lost link)", kDisconnected, 0x37, false, State::reconnecting, false, 1},
        {"connection failed", kConnectionFailed, 0x38, false, State::disconnected, false, 1},
        {"count code", 6, 0x39, false, std::nullopt, false, 0},
        {"unknown code", 42, 0x3a, false, std::nullopt, false, 0},
    };
    for (const auto& c : cases) {
        // Set before the event is sent, because the manager asks while it handles the event.
        if (c.active) {
            binding->activeDevices.insert(c.handle);
        }
        const int publications = devicesPublications([&] { deviceEvent(c.event, c.handle, c.what); });
        EXPECT_EQ(publications, c.publications) << c.what;
        const auto d = device(c.handle);
        // Stops the test when presence is not as expected, before the optional state is read.
        ASSERT_EQ(d != nullptr, c.state.has_value()) << c.what;
        if (d) {
            EXPECT_EQ(d->state().get(), *c.state) << c.what;
            EXPECT_EQ(d->discovered().get(), c.discovered) << c.what;
            EXPECT_EQ(d->uuid(), globalId(c.handle)) << c.what;
            EXPECT_EQ(d->name(), c.what);
        }
    }
    // The event for 8888 was sent just like the other rows, so this category follows from the
    // handle.
    EXPECT_EQ(device(8888)->category(), CategoryDevice::APPLE_WATCH);
    EXPECT_TRUE(logged("Device not found into devices list"));
}

TEST_F(DeviceManagerEventsTest, ConnectionFailureOfANewAttemptIsPublished)
{
    deviceEvent(kDiscovered, 0x41, "Trainer", kTrainer);
    manager->connectDevice(device(0x41));
    EXPECT_EQ(device(0x41)->state().get(), State::connecting);
    // The attempt was a first one, from connecting, so its failure ends in disconnected and names
    // the device in the error. A retry that fails from reconnecting is treated differently in the
    // next test.
    deviceEvent(kConnectionFailed, 0x41, "Trainer", kTrainer);
    EXPECT_EQ(device(0x41)->state().get(), State::disconnected);
    EXPECT_TRUE(device(0x41)->failedConnection().get());
    ASSERT_TRUE(manager->managerError().get().has_value());
    EXPECT_EQ(manager->managerError().get()->code(), E::DEVICE_EVENT_CONNECTION_FAILED);
    EXPECT_EQ(manager->managerError().get()->device(), device(0x41));
}

TEST_F(DeviceManagerEventsTest, ALostLinkIsRetriedWithoutAnError)
{
    deviceEvent(kConnected, 0x42, "Strap", kHeartRate);
    // Nobody asked for this disconnection: the device is marked as failed and no longer
    // discovered, but it goes to reconnecting and no error is raised.
    deviceEvent(kDisconnected, 0x42, "Strap", kHeartRate);
    const auto d = device(0x42);
    EXPECT_EQ(d->state().get(), State::reconnecting);
    EXPECT_TRUE(d->failedConnection().get());
    EXPECT_FALSE(d->discovered().get());
    EXPECT_EQ(manager->managerError().get(), std::nullopt);
    deviceEvent(kConnectionFailed, 0x42, "Strap", kHeartRate);
    EXPECT_EQ(d->state().get(), State::reconnecting) << "a failed retry stays reconnecting";
}

// A failed connection nobody asked for is the device list's error whatever the radio's state:
// with Bluetooth reported off, a failed retry replaces the "not available" alert in force.
TEST_F(DeviceManagerEventsTest, EveryFailedConnectionReachesTheErrorAlsoWithBluetoothOff)
{
    const struct {
        const char* what;
        int bluetoothEvent; // the protocol event the library reported last
        int handle;
    } cases[] = {
        {"Bluetooth on", 0, 0x45},
        {"Bluetooth off", 1, 0x46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        deviceEvent(kConnected, c.handle, "Strap", kHeartRate);
        library().protocolCallback(c.bluetoothEvent, 0);
        run();
        // The alert is put in force before the link is lost, so the test can tell a replaced error
        // from one that was simply kept.
        manager->managerError() = std::optional<DeviceManagerError>(E::BLE_NOT_AVAILABLE);
        deviceEvent(kDisconnected, c.handle, "Strap", kHeartRate);
        deviceEvent(kConnectionFailed, c.handle, "Strap", kHeartRate);
        EXPECT_EQ(device(c.handle)->state().get(), State::reconnecting);
        EXPECT_TRUE(device(c.handle)->failedConnection().get());
        ASSERT_TRUE(manager->managerError().get().has_value());
        EXPECT_EQ(manager->managerError().get()->code(), E::DEVICE_EVENT_CONNECTION_FAILED);
        EXPECT_EQ(manager->managerError().get()->device(), device(c.handle));
    }
}

TEST_F(DeviceManagerEventsTest, RequestedDisconnectionsEndSavedAndSilently)
{
    deviceEvent(kConnected, 0x43, "Trainer", kTrainer);
    manager->addToDisconnectProcess(device(0x43));
    // If this event dropped the device from the queue, the disconnection below would count as a
    // lost link and end in reconnecting instead of saved.
    deviceEvent(kConnected, 0x43, "Trainer", kTrainer);
    EXPECT_TRUE(queued(0x43)) << "a connected event keeps a queued device queued";
    deviceEvent(kDisconnected, 0x43, "Trainer", kTrainer);
    EXPECT_EQ(device(0x43)->state().get(), State::saved);
    EXPECT_FALSE(queued(0x43));
    EXPECT_FALSE(device(0x43)->failedConnection().get());

    // This device was never connected. Its failed connection therefore ends in disconnected, not
    // saved, and still takes it out of the queue without an error.
    deviceEvent(kDiscovered, 0x44, "Meter", kPowerMeter);
    manager->addToDisconnectProcess(device(0x44));
    deviceEvent(kConnectionFailed, 0x44, "Meter", kPowerMeter);
    EXPECT_EQ(device(0x44)->state().get(), State::disconnected);
    EXPECT_FALSE(device(0x44)->failedConnection().get());
    EXPECT_FALSE(queued(0x44));
    EXPECT_EQ(manager->managerError().get(), std::nullopt) << "a queued device fails silently";
}

TEST_F(DeviceManagerEventsTest, OneConnectedDevicePerKind)
{
    // A device can belong to more kinds than its category says: firstValueType lets a trainer
    // report heart rate (4) or cadence (3) before the second device connects.
    struct Case {
        const char* what;
        int firstCategory;
        std::optional<int> firstValueType; // a value the first device reports
        int secondCategory;
        bool firstQueued;
    };
    // The same strap displaces a trainer that has reported heart rate and leaves one alone that
    // has not. Cadence is no such ground: a trainer that reports it stays beside a cadence sensor,
    // although a speed-cadence sensor has to go.
    const std::vector<Case> cases{
        {"trainer replaces power meter", kPowerMeter, std::nullopt, kTrainer, true},
        {"strap replaces trainer that reported heart rate", kTrainer, 4, kHeartRate, true},
        {"cadence sensor beside trainer with cadence", kTrainer, 3, kCadenceSensor, false},
        {"cadence sensor replaces speed-cadence sensor", kSpeedCadence, std::nullopt, kCadenceSensor, true},
        {"strap beside trainer", kTrainer, std::nullopt, kHeartRate, false},
        {"strap replaces strap", kHeartRate, std::nullopt, kHeartRate, true},
        {"speed is not compared", 4, std::nullopt, kSpeedCadence, false},
    };
    // Every row takes two fresh handles, 0x101 and 0x102 first, so no device is known from an
    // earlier row.
    int handle = 0x100;
    for (const auto& c : cases) {
        const int first = ++handle;
        const int second = ++handle;
        deviceEvent(kConnected, first, "first", c.firstCategory);
        // The value has to be in place before the second device connects, since that connection is
        // when the two are compared.
        if (c.firstValueType) {
            library().newValueCallback(*c.firstValueType, 90.0F, first);
            run();
        }
        deviceEvent(kConnected, second, "second", c.secondCategory);
        EXPECT_EQ(queued(first), c.firstQueued) << c.what;
        EXPECT_FALSE(queued(second)) << c.what;
        EXPECT_EQ(device(second)->state().get(), State::connected) << c.what;
        // Clears up for the next row. With both devices queued, their disconnected events count as
        // requested and start no retries, and the list is emptied last.
        manager->disconnectAllDevices();
        advance(std::chrono::seconds(2));
        for (const int h : {first, second}) {
            deviceEvent(kDisconnected, h, "gone");
        }
        manager->removeDevices();
    }
}

TEST_F(DeviceManagerEventsTest, ReconnectingDevicesAreNotDisconnectedByTheNewcomer)
{
    deviceEvent(kConnected, 0x51, "Meter", kPowerMeter);
    // A trainer would push a connected power meter out, as the table above shows. This one has
    // lost its link, and only connected devices are asked to make room.
    deviceEvent(kDisconnected, 0x51, "Meter", kPowerMeter); // lost: reconnecting
    deviceEvent(kConnected, 0x52, "Trainer", kTrainer);
    EXPECT_FALSE(queued(0x51));
}

TEST_F(DeviceManagerEventsTest, RediscoveringADeviceBeingConnectedRetriesIt)
{
    // Loading leaves the device in reconnecting, so being discovered means it is in reach again
    // and is activated right away; 97 is handle 0x61.
    deviceEvent(kLoaded, 0x61, "Trainer", kTrainer);
    binding->clearMessages();
    deviceEvent(kDiscovered, 0x61, "Trainer", kTrainer);
    EXPECT_EQ(device(0x61)->state().get(), State::reconnecting);
    EXPECT_TRUE(device(0x61)->discovered().get());
    EXPECT_EQ(binding->messages(), std::vector<std::string>{"deviceActivate(97)"});
    EXPECT_TRUE(logged("Trainer was already on the list device"));

    deviceEvent(kDiscovered, 0x62, "Strap", kHeartRate);
    // Here the device is in connecting, with its activation already under way, so the second
    // discovery sends nothing to the library.
    manager->connectDevice(device(0x62));
    binding->clearMessages();
    deviceEvent(kDiscovered, 0x62, "Strap", kHeartRate);
    EXPECT_TRUE(binding->messages().empty()) << "a first attempt is not restarted";
}

TEST_F(DeviceManagerEventsTest, SameGlobalIdUnderANewHandleReplacesTheStoredDevice)
{
    // The stored device carries identifier "00aa" under handle 0x70, which is 112.
    manager->insertDevices(
        DeviceSet{std::make_shared<Device>("00aa", "Old", 0x70, CategoryDevice::TRAINER, State::saved)});
    const auto old = device(0x70);
    binding->clearMessages();
    library().deviceCallback(kDiscovered, 0x71, "New", "00aa", kTrainer);
    run();
    // The activation still goes out under the old handle, as the saved device is found by its
    // identifier before the new object takes its place. The new object starts as disconnected, and
    // the list holds one entry, not two.
    EXPECT_EQ(binding->messages(), std::vector<std::string>{"deviceActivate(112)"}) << "the stored one, old handle";
    EXPECT_EQ(device(0x70), nullptr);
    const auto replaced = device(0x71);
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(replaced, old);
    EXPECT_EQ(replaced->state().get(), State::disconnected);
    EXPECT_TRUE(replaced->discovered().get());
    EXPECT_EQ(manager->devices().get().size(), 1U);
}

/// How the device stood before the library reported it under a handle the manager had not seen.
enum class Before { connected, remembered, reconnecting, saved, neverConnected, disconnecting };

// One row: the starting point, the event under the new handle and the outcome. `retried` means an
// activation of the new handle within the time the test waits, `failed` is the device's own flag,
// and `error` says whether the manager raises one.
struct NewHandleLoss {
    const char* what;
    Before before;
    int event; // a lost link or a failed connection, under the new handle
    State after;
    bool retried;
    bool failed;
    bool error;
};

// GoogleTest finds this overload by argument type and prints the row's name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const NewHandleLoss& row, std::ostream* out)
{
    *out << row.what;
}

class NewHandleLossTest : public DeviceManagerEventsTest, public ::testing::WithParamInterface<NewHandleLoss> {
protected:
    // In the recorded messages these handles appear in decimal, as 66 and 322.
    static constexpr int kOld = 0x42;
    static constexpr int kNew = 0x142;

    /// Puts the strap listed under its old handle into the row's state.
    void prepare(Before before)
    {
        switch (before) {
        case Before::connected:
            report(kConnected);
            break;
        case Before::remembered: // from the rider's stored devices, at start
            manager->insertDevices(
                DeviceSet{std::make_shared<Device>(globalId(kOld), "Strap", kOld, CategoryDevice::HR, State::saved)});
            run();
            break;
        case Before::reconnecting: // its link was lost once already
            report(kConnected);
            report(kDisconnected);
            break;
        case Before::saved: // the rider disconnected it
            report(kConnected);
            manager->addToDisconnectProcess(manager->devices().get().find(globalId(kOld)));
            report(kDisconnected);
            break;
        case Before::neverConnected: // only seen advertising
            report(kDiscovered);
            break;
        // Unlike the saved case, the library has not confirmed the disconnection yet: the device
        // is still waiting in the queue when the event comes under the new handle.
        case Before::disconnecting: // the rider asked for its disconnection
            report(kConnected);
            manager->addToDisconnectProcess(manager->devices().get().find(globalId(kOld)));
            run();
            break;
        }
    }

    /// The strap's event under its old handle.
    void report(int event) { deviceEvent(event, kOld, "Strap", kHeartRate); }

    int activations(int handle) const
    {
        const auto messages = binding->messages();
        // Compares whole messages, so handle 66 is not found inside a longer number.
        return static_cast<int>(std::ranges::count(messages, "deviceActivate(" + std::to_string(handle) + ")"));
    }
};

// The library can report a listed device under another handle (the same global identifier): the
// manager makes a new object for the unseen handle, which replaces the listed one. The outcome
// follows what the listed device was, not the new object's blank state.
TEST_P(NewHandleLossTest, IsJudgedByTheListedDevice)
{
    const auto& row = GetParam();
    prepare(row.before);
    ASSERT_TRUE(manager->devices().get().find(globalId(kOld)));
    advance(20s); // every reconnection window opened so far has passed
    // Getting into the starting state can itself raise an error or activate the old handle; both
    // are wiped so that the checks see the effects of the one event below.
    manager->managerError() = std::nullopt;
    binding->clearMessages();

    // Sent directly, because deviceEvent() pairs a handle with that handle's own identifier, and
    // this case needs the new handle together with the old one.
    library().deviceCallback(row.event, kNew, "Strap", globalId(kOld), kHeartRate);
    run();
    const auto listed = manager->devices().get().find(globalId(kOld));
    ASSERT_TRUE(listed);
    EXPECT_EQ(manager->devices().get().size(), 1U);
    EXPECT_EQ(listed->deviceId(), kNew) << "the library's handle from now on";
    EXPECT_EQ(listed->state().get(), row.after);
    EXPECT_EQ(listed->failedConnection().get(), row.failed);
    EXPECT_EQ(manager->managerError().get().has_value(), row.error);
    // Holds for every row, also for the device that was queued: its entry must not outlive the
    // event.
    EXPECT_FALSE(manager->devicesToDisconnect().get().contains(*listed));

    // Reconnecting devices are activated within ten seconds in the preferences test, so a retry
    // that is due falls inside this span. How many there are is left open.
    advance(11s);
    EXPECT_EQ(activations(kNew) > 0, row.retried) << ::testing::PrintToString(binding->messages());
    EXPECT_EQ(activations(kOld), 0) << "the old handle is not the library's any more";
}

// The last three values of a row are retried, failed and error. A lost link never raises an error
// here, while a failed connection does, even though it is retried just the same. The device that
// was never connected and the one being disconnected are the two that are not retried.
INSTANTIATE_TEST_SUITE_P(Rows, NewHandleLossTest,
                         ::testing::Values(NewHandleLoss{"ConnectedLosesItsLink", Before::connected, kDisconnected,
                                                         State::reconnecting, true, true, false},
                                           NewHandleLoss{"RememberedLosesItsLink", Before::remembered, kDisconnected,
                                                         State::reconnecting, true, true, false},
                                           NewHandleLoss{"ReconnectingLosesItsLinkAgain", Before::reconnecting,
                                                         kDisconnected, State::reconnecting, true, true, false},
                                           NewHandleLoss{"SavedLosesItsLink", Before::saved, kDisconnected,
                                                         State::reconnecting, true, true, false},
                                           NewHandleLoss{"NeverConnectedIsLeftAlone", Before::neverConnected,
                                                         kDisconnected, State::disconnected, false, false, false},
                                           NewHandleLoss{"DisconnectingEndsSaved", Before::disconnecting, kDisconnected,
                                                         State::saved, false, false, false},
                                           NewHandleLoss{"ConnectedFailsAndIsRetried", Before::connected,
                                                         kConnectionFailed, State::reconnecting, true, true, true},
                                           NewHandleLoss{"RememberedFailsAndIsRetried", Before::remembered,
                                                         kConnectionFailed, State::reconnecting, true, true, true}),
                         [](const ::testing::TestParamInfo<NewHandleLoss>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the rows are named without spaces, unlike the other
                             // tables here.
                             return std::string(info.param.what);
                         });

TEST_F(DeviceManagerEventsTest, UpdatedEventsFollowTheLibrarysActiveAnswer)
{
    deviceEvent(kDiscovered, 0x80, "Trainer", kTrainer);
    binding->clearMessages();
    deviceEvent(kUpdated, 0x80, "Trainer", kTrainer);
    EXPECT_EQ(device(0x80)->state().get(), State::disconnected);
    // An update asks the library one question, for handle 0x80 or 128, and the answer alone
    // decides: the same event gives disconnected first and connected once the handle is active.
    EXPECT_EQ(binding->messages(), std::vector<std::string>{"deviceIsActive(128)"});
    binding->activeDevices.insert(0x80);
    deviceEvent(kUpdated, 0x80, "Trainer", kTrainer);
    EXPECT_EQ(device(0x80)->state().get(), State::connected);
}

TEST_F(DeviceManagerEventsTest, TheWatchNeverMeetsALibraryDevice)
{
    const auto watch = std::make_shared<Device>("watch", "Watch", DeviceManager::APPLE_WATCH_DEVICE_ID,
                                                CategoryDevice::APPLE_WATCH, State::connected);
    // The watch comes in through update() and not through a library event. Its neighbours 8887 and
    // 8889 then check that exactly 8888 is reserved and not a range around it.
    manager->update(watch);
    // Library handles around the reserved one are separate devices.
    deviceEvent(kConnected, 8887, "Strap A", kHeartRate);
    deviceEvent(kConnected, 8889, "Trainer", kTrainer);
    EXPECT_EQ(device(8888), watch);
    EXPECT_EQ(device(8887)->category(), CategoryDevice::HR);
    EXPECT_EQ(device(8889)->category(), CategoryDevice::TRAINER);
    EXPECT_EQ(manager->devices().get().size(), 3U);
    // The watch shares a kind with the heart rate strap, so the strap's connection queues it just
    // as it would queue an older strap.
    EXPECT_TRUE(manager->devicesToDisconnect().get().contains(*watch)) << "the newer strap wins";
    manager->remove(*watch);
    EXPECT_EQ(device(8888), nullptr);
}

TEST_F(DeviceManagerEventsTest, LiveValuesAreStoredAndRepublished)
{
    deviceEvent(kConnected, 0x90, "Trainer", kTrainer);
    // Pairs each value type with the property it must land in, through a pointer to the const
    // getter.
    struct Case {
        int type;
        const Reactive::Published<std::optional<float>>& (Device::*read)() const;
    };
    const std::vector<Case> cases{{1, &Device::power},       {2, &Device::speed},          {3, &Device::cadence},
                                  {4, &Device::heartRate},   {5, &Device::RSSI},           {6, &Device::battery},
                                  {7, &Device::targetPower}, {9, &Device::basicResistance}};
    for (const auto& c : cases) {
        const int publications = devicesPublications([&] {
            library().newValueCallback(c.type, 123.0F, 0x90);
            run();
        });
        EXPECT_EQ(publications, 1) << c.type;
        // The extra parentheses are needed because a call binds tighter than the .* operator.
        EXPECT_EQ(((*device(0x90)).*c.read)().get(), std::optional(123.0F)) << c.type;
    }
    // These types must not even republish the list, in contrast to an accepted type for an unknown
    // handle further down.
    for (const int ignored : {0, 8, 10, 15}) {
        EXPECT_EQ(devicesPublications([&] {
                      library().newValueCallback(ignored, 1.0F, 0x90);
                      run();
                  }),
                  0)
            << ignored;
    }
    EXPECT_EQ(devicesPublications([&] {
                  library().newValueCallback(4, 99.0F, 0x999);
                  run();
              }),
              1)
        << "an unknown handle still republishes";
}

TEST_F(DeviceManagerEventsTest, BasicResistanceLandsAfterWorkAlreadyWaiting)
{
    deviceEvent(kConnected, 0x91, "Trainer", kTrainer);
    std::vector<std::string> order;
    // The empty value delivered on subscription is skipped, so the order lists real values only.
    auto power = device(0x91)->power().publisher().sink([&](const std::optional<float>& v) {
        if (v) {
            order.emplace_back("power");
        }
    });
    auto resistance = device(0x91)->basicResistance().publisher().sink([&](const std::optional<float>& v) {
        if (v) {
            order.emplace_back("resistance");
        }
    });
    // Resistance is reported first and yet stored last: it is put behind the work already waiting,
    // which here is the power value. Code that reads both after a resistance report must not
    // expect them in the order they were sent.
    library().newValueCallback(9, 5.0F, 0x91);
    library().newValueCallback(1, 200.0F, 0x91);
    run();
    EXPECT_EQ(order, (std::vector<std::string>{"power", "resistance"}));
}

} // namespace
} // namespace VexloConnDevice::testing
