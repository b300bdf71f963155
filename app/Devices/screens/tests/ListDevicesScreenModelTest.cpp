// The devices screen's Qt edge over the device view model (a real device manager with a
// recording library, a store in memory, virtual time).

#include <gtest/gtest.h>

#include "Devices/SemaphoreService.h"
#include "ListDevicesScreenModel.h"
#include "support/DevicesFixture.h"

namespace VexloDevices::testing {
namespace {

// Makes the screen model over the fixture's view model, with a readiness service when a test asks
// for one.
class ListDevicesScreenModelTest : public DevicesFixture {
protected:
    // Remembered devices have to be stored before this call, as the tests do, because the view
    // model asks the store for them when it is made; `run` then lets the answers arrive, so the
    // lists are filled on return. Without readiness the service stays null and the screen gets no
    // button.
    ListDevicesScreenModel& makeScreen(bool withReadiness = false)
    {
        makeViewModel();
        if (withReadiness) {
            semaphore = SemaphoreService::create(viewModel);
        }
        screen = std::make_unique<ListDevicesScreenModel>(
            ListDevicesScreenModel::Dependencies{viewModel, semaphore, nullptr, false, false}, store.scheduler);
        run();
        return *screen;
    }
    void TearDown() override
    {
        // The screen goes first, as it uses the service; the final `run` lets work already queued
        // finish while the fixture still stands.
        screen.reset();
        if (semaphore) {
            semaphore->stop();
        }
        run();
    }
    std::shared_ptr<SemaphoreService> semaphore;
    std::unique_ptr<ListDevicesScreenModel> screen;
};

// Opening the forget list stops the lists from following the manager, and closing it lets them
// catch up: the sensor found under the sheet is missing at first (1 row) and joins afterwards (2
// rows).
TEST_F(ListDevicesScreenModelTest, TheListsFollowAndTheForgetListHoldsThemStill)
{
    remember("k1", "b strap", 0x11, 4);
    remember("k2", "A trainer", 0x12, 0);
    auto& model = makeScreen();
    deviceEvent(kDiscovered, 0x13, "a sensor", kHeartRateCode);
    run();
    ASSERT_EQ(model.myDevices()->count(), 2);
    // Byte order puts the capital A before b, so row 0 is the trainer, k2, though it was
    // remembered second.
    EXPECT_EQ(model.myDevices()->deviceAt(0)->name(), "A trainer") << "sorted by name";
    EXPECT_EQ(model.otherDevices()->count(), 1);
    EXPECT_TRUE(model.canForget());

    model.openForgetList();
    ASSERT_NE(model.forgetList(), nullptr);
    EXPECT_EQ(model.forgetList()->devices()->count(), 2);
    deviceEvent(kDiscovered, 0x14, "z sensor", kHeartRateCode);
    run();
    EXPECT_EQ(model.otherDevices()->count(), 1) << "held still under the sheet";

    // Row 0 is the trainer again, and the button's first argument is the number chosen, here 1.
    model.forgetList()->toggle(0);
    EXPECT_EQ(model.forgetList()->buttonTitleArguments().value(0).toLongLong(), 1);
    model.forgetList()->forget();
    run();
    EXPECT_EQ(model.forgetList(), nullptr) << "forgetting closes the sheet";
    EXPECT_EQ(model.otherDevices()->count(), 2) << "following again: the new sensor joins";
    EXPECT_EQ(model.myDevices()->count(), 1) << "the forgotten trainer, out of range, leaves";
    EXPECT_EQ(storedUuids(), std::vector<std::string>{"k1"});
}

TEST_F(ListDevicesScreenModelTest, LeavingClosesTheForgetSheetAndTheDevicesAreFollowedAgain)
{
    remember("k1", "b strap", 0x11, 4);
    auto& row = makeScreen();
    row.appear();
    row.openForgetList();
    ASSERT_NE(row.forgetList(), nullptr);

    // The rider leaves the devices row with the sheet open: the sheet goes with the screen.
    row.disappear();
    run();
    EXPECT_EQ(row.forgetList(), nullptr) << "the forget sheet closed";

    // Another screen over the same devices (a class detail's device list): its lists follow the
    // scan, and a strap connected there is remembered.
    ListDevicesScreenModel sheet(ListDevicesScreenModel::Dependencies{viewModel, nullptr, nullptr, true, true},
                                 store.scheduler);
    // Leaving the row has to make the shared view model follow the manager again; had it stayed
    // held by the closed sheet, this second screen would list nothing.
    sheet.appear();
    deviceEvent(kDiscovered, 0x14, "HR", kHeartRateCode);
    run();
    EXPECT_EQ(sheet.otherDevices()->count(), 1) << "the found strap is listed";
    deviceEvent(kConnected, 0x14, "HR", kHeartRateCode);
    run();
    sheet.disappear();
    run();
    EXPECT_EQ(storedUuids(), (std::vector<std::string>{globalId(0x14), "k1"})) << "the strap is remembered";

    row.appear();
    run();
    EXPECT_EQ(row.forgetList(), nullptr) << "the row comes back without the sheet";
    EXPECT_EQ(row.myDevices()->count(), 2);
    row.disappear();
}

TEST_F(ListDevicesScreenModelTest, AConnectionFailureIsShownUntilDismissed)
{
    auto& model = makeScreen();
    // Discovered first, so that the failure has a row on which its role can be read.
    deviceEvent(kDiscovered, 0x21, "Trainer", kTrainerCode);
    deviceEvent(kConnectionFailed, 0x21, "Trainer", kTrainerCode);
    run();
    // On the screen's standard alert: the device named in its message, one destructive "Ok".
    auto* alerts = model.alerts();
    ASSERT_TRUE(alerts->presented());
    EXPECT_EQ(alerts->titleKey(), "DEVICE.LIST.FAILED.CONNECTION.TITLE");
    EXPECT_EQ(alerts->messageKey(), "DEVICE.LIST.FAILED.CONNECTION.MSG");
    EXPECT_EQ(alerts->messageArguments(), QStringList{"Trainer"});
    ASSERT_EQ(alerts->buttons().size(), 1);
    EXPECT_EQ(alerts->buttons()[0].label, "Ok");
    EXPECT_EQ(alerts->buttons()[0].role, VexloComponents::AlertButtonRole::Destructive);
    ASSERT_EQ(model.otherDevices()->count(), 1);
    EXPECT_TRUE(
        model.otherDevices()->data(model.otherDevices()->index(0), DeviceListModel::FailedConnectionRole).toBool());
    alerts->press(alerts->alertId(), 0);
    run();
    EXPECT_FALSE(alerts->presented());
    EXPECT_FALSE(viewModel->deviceManagerError.get().has_value()) << "its button clears the error";

    // The failed row is tried again.
    binding->clearMessages();
    // The messages were cleared so that an earlier activation cannot satisfy the check; handle
    // 0x21 is 33 in the message.
    model.tapOtherDevice(0);
    run();
    EXPECT_TRUE(sent("deviceActivate(33)"));
}

TEST_F(ListDevicesScreenModelTest, BluetoothOffAndNoForgetWithoutSavedDevices)
{
    auto& model = makeScreen();
    EXPECT_FALSE(model.canForget());
    model.openForgetList();
    EXPECT_EQ(model.forgetList(), nullptr) << "nothing to forget: no sheet";
    bluetooth(false);
    run();
    EXPECT_FALSE(model.bluetoothActive());
}

TEST_F(ListDevicesScreenModelTest, TheToolbarCarriesTheSharedReadinessLightWhoseRequestStaysUp)
{
    EXPECT_EQ(makeScreen().readinessButton(), nullptr) << "no readiness service: an empty toolbar item";
    // The first screen goes before `makeScreen` replaces the view model it was built on.
    screen.reset();

    auto& model = makeScreen(true);
    auto* button = model.readinessButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isButton()) << "a light: a press leads nowhere";
    EXPECT_EQ(button->style(), VexloComponents::PopupSemaphoreButtonModel::Style::bottom);
    // With `isButton` false, `press` returns without calling the setter, so the value stays as it
    // was.
    button->press();
    EXPECT_FALSE(button->navigateToDevice());

    // The readiness asks for its popup: without auto-hide it stays up past the countdown.
    semaphore->showPopup = true;
    run();
    ASSERT_TRUE(button->isVisiblePopup());
    // Ten seconds is well past the four that an auto-hide countdown from 3 needs, so a popup still
    // up shows that no timer lowered it.
    store.scheduler.advance(std::chrono::seconds(10));
    run();
    EXPECT_TRUE(button->isVisiblePopup());
    // The request itself can still be lowered from the service, and the popup follows.
    semaphore->showPopup = false;
    run();
    EXPECT_FALSE(button->isVisiblePopup());
}

} // namespace
} // namespace VexloDevices::testing
