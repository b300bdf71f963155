// The readiness light's rules over a delegate of plain subjects.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Devices/SemaphoreService.h"
#include "Devices/SemaphoreServiceDelegate.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "support/SubjectSemaphoreDelegate.h"

namespace VexloDevices::testing {
namespace {

using VexloConnDevice::CategoryDevice;
using VexloConnDevice::Device;
using VexloConnDevice::DeviceSet;
using State = VexloConnDevice::DeviceConnectionState;
using States = SemaphoreService::States;

// The uuid doubles as the name, and the device id is 1 for every device, so devices made here are
// told apart by uuid, category and state.
std::shared_ptr<Device> make(const char* uuid, CategoryDevice category, State state)
{
    return std::make_shared<Device>(uuid, uuid, 1, category, state);
}

TEST(SemaphoreServiceTest, RulesTable)
{
    const auto strap = [](State state) { return make("hr", CategoryDevice::HR, state); };
    const auto meter = [](State state) { return make("pm", CategoryDevice::POWERMETER, state); };
    const auto trainer = [](State state) { return make("tr", CategoryDevice::TRAINER, state); };
    // A stored device of a category that the rules below do not count as a measurement.
    const auto odd = make("odd", CategoryDevice::SPEED, State::saved);
    struct Case {
        const char* what;
        DeviceSet devices;
        DeviceSet known;
        States expected;
    };
    // With nothing connected, stored devices decide between scanning and empty. Once something is
    // connected, it is compared with what the stored devices offer: a stored strap and meter with
    // only the meter connected lacks heart rate and gives a warning, and adding the strap gives
    // success. With nothing stored, a connected power meter is enough.
    const std::vector<Case> cases{
        {"nothing at all", {}, {}, States::scanning},
        {"only disconnected devices", {strap(State::disconnected)}, {strap(State::saved)}, States::scanning},
        {"active, none connected, nothing stored",
         {strap(State::reconnecting), meter(State::saved)},
         {},
         States::scanning},
        {"active, none connected, stored", {strap(State::connecting)}, {strap(State::saved)}, States::empty},
        {"a power meter, nothing stored", {meter(State::connected)}, {}, States::success},
        {"stored strap and meter, meter connected",
         {meter(State::connected)},
         {strap(State::saved), meter(State::saved)},
         States::warning},
        {"stored strap and meter, both connected",
         {meter(State::connected), strap(State::connected)},
         {strap(State::saved), meter(State::saved)},
         States::success},
        {"stored devices offer nothing measured", {trainer(State::connected)}, {odd}, States::warning},
    };
    for (const auto& c : cases) {
        Dispatch::VirtualTimeScheduler main;
        auto delegate = std::make_shared<SubjectSemaphoreDelegate>(main);
        // Both inputs are set before the service exists: the delegate copies `known` at the moment
        // it is asked, and the subject hands its current devices to a new subscriber.
        delegate->known = c.known;
        delegate->devices.send(c.devices);
        const auto service = SemaphoreService::create(delegate);
        // The stored devices are answered on a later turn of `main`, so the state is final only
        // after this.
        main.runUntilIdle();
        EXPECT_EQ(service->semaphoreState.get(), c.expected) << c.what;
    }
}

TEST(SemaphoreServiceTest, BluetoothOffAndThePopup)
{
    Dispatch::VirtualTimeScheduler main;
    auto delegate = std::make_shared<SubjectSemaphoreDelegate>(main);
    const auto service = SemaphoreService::create(delegate);
    main.runUntilIdle();
    // Lowered by hand so that a later `true` can only come from the step under test.
    service->showPopup = false;

    delegate->bluetooth.send(false);
    // Checked without running `main`: losing Bluetooth must show at once, with no wait for the
    // store.
    EXPECT_EQ(service->semaphoreState.get(), States::notBluetooth);
    EXPECT_FALSE(service->showPopup.get()) << "Bluetooth off raises no popup";
    // A connected meter would normally give success, but devices must not lift the light while
    // Bluetooth is off.
    delegate->devices.send({make("pm", CategoryDevice::POWERMETER, State::connected)});
    main.runUntilIdle();
    EXPECT_EQ(service->semaphoreState.get(), States::notBluetooth);

    // Coming back on judges the devices sent in the meantime. The meter is connected and nothing
    // is stored, so the light goes to success, and this change raises the popup.
    delegate->bluetooth.send(true);
    main.runUntilIdle();
    EXPECT_EQ(service->semaphoreState.get(), States::success);
    EXPECT_TRUE(service->showPopup.get());

    service->showPopup = false;
    // A new object with the same content: the devices are published again, but the light goes from
    // success to success.
    delegate->devices.send({make("pm", CategoryDevice::POWERMETER, State::connected)});
    main.runUntilIdle();
    EXPECT_FALSE(service->showPopup.get()) << "an unchanged state asks for nothing";

    service->stop();
    // No devices would mean scanning, so a state that stays at success shows the service no longer
    // listens.
    delegate->devices.send(DeviceSet{});
    main.runUntilIdle();
    EXPECT_EQ(service->semaphoreState.get(), States::success);
}

// The stored devices are read on the store's queue: the light follows their answer, which may
// come after later changes of the devices, of Bluetooth, or the service's end.
TEST(SemaphoreServiceTest, TheLightFollowsTheStoredDevicesWhenTheyArrive)
{
    const auto meter = make("pm", CategoryDevice::POWERMETER, State::connected);
    const auto strap = make("hr", CategoryDevice::HR, State::connected);
    enum class Meanwhile { nothing, devicesChange, bluetoothOff, stopped };
    struct Case {
        const char* what;
        Meanwhile meanwhile;
        // The state after the `meanwhile` step but before `main` has run, when the store has not
        // yet answered.
        States shownBeforeTheAnswer;
        States after;
        // Reads expected over the whole case, including the first one made on creation.
        int reads;
    };
    const std::vector<Case> cases{
        {"the answer gives the state", Meanwhile::nothing, States::scanning, States::warning, 1},
        {"changes meanwhile: the latest devices are judged, the store read once more", Meanwhile::devicesChange,
         States::scanning, States::success, 2},
        {"Bluetooth off meanwhile stays off", Meanwhile::bluetoothOff, States::notBluetooth, States::notBluetooth, 1},
        {"stopped meanwhile: the answer changes nothing", Meanwhile::stopped, States::scanning, States::scanning, 1},
    };
    for (const auto& c : cases) {
        Dispatch::VirtualTimeScheduler main;
        auto delegate = std::make_shared<SubjectSemaphoreDelegate>(main);
        delegate->known = {make("pm", CategoryDevice::POWERMETER, State::saved),
                           make("hr", CategoryDevice::HR, State::saved)};
        delegate->devices.send({meter});
        // Creating the service already asks for the stored devices, and the answer waits on
        // `main`. Everything in the switch therefore falls between question and answer.
        const auto service = SemaphoreService::create(delegate);
        switch (c.meanwhile) {
        case Meanwhile::nothing:
            break;
        case Meanwhile::devicesChange:
            // Two changes while the first read is pending lead to one further read, not two, so
            // the count is 2 and not 3. The last set, meter and strap, covers both stored devices
            // and gives success; judging the older set would leave a warning.
            delegate->devices.send({meter, make("x", CategoryDevice::SPEED, State::saved)});
            delegate->devices.send({meter, strap});
            break;
        case Meanwhile::bluetoothOff:
            // The pending answer still arrives afterwards and must not replace the Bluetooth
            // state.
            delegate->bluetooth.send(false);
            break;
        case Meanwhile::stopped:
            // The answer is already queued and will still be delivered, so the service has to
            // ignore it and stay at its initial scanning state.
            service->stop();
            break;
        }
        EXPECT_EQ(service->semaphoreState.get(), c.shownBeforeTheAnswer) << c.what;
        main.runUntilIdle();
        EXPECT_EQ(service->semaphoreState.get(), c.after) << c.what;
        EXPECT_EQ(delegate->reads, c.reads) << c.what << ": one read under way at a time";
    }
}

TEST(SemaphoreServiceTest, TextsIconsAndColours)
{
    // These lookups are static and depend on the state alone, so no service or delegate is needed.
    // The strings are compared exactly, and renaming one means changing it here too.
    EXPECT_EQ(SemaphoreService::text(States::empty), "SemaphoreDeviceView_empty");
    EXPECT_EQ(SemaphoreService::icon(States::notBluetooth), "deviceOff");
    EXPECT_EQ(SemaphoreService::icon(States::warning), "deviceOn");
    EXPECT_EQ(SemaphoreService::color(States::warning), "zone4");
    EXPECT_EQ(SemaphoreService::textColor(States::scanning), "secondary");
    EXPECT_EQ(SemaphoreService::textColor(States::notBluetooth), "white");
}

} // namespace
} // namespace VexloDevices::testing
