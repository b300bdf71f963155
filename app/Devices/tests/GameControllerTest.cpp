// Game controllers through SDL2 with SDL's virtual joysticks, pumped on virtual time: hot-plug,
// the four flags, the gear buttons reaching a ride's gears, and controllers opened late.

#include <chrono>
#include <memory>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "Devices/GameControllerGears.h"
#include "Devices/GearShiftTarget.h"
#include "Devices/LateGameControllerPlatform.h"
#include "Devices/PublishedGearShift.h"
#include "Devices/SdlGameControllerPlatform.h"
#include "Devices/VexloGameController.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "support/VirtualPad.h"

namespace VexloDevices::testing {
namespace {

using namespace std::chrono_literals;

/// Gears 1 to 20, as the workout keeps them.
struct RecordingGears final : GearShiftTarget {
    // Starts at the lowest gear, so one shift up gives 2 and any shift down from here is clamped.
    int gear = 1;
    int shifts = 0;
    void shiftUp() override
    {
        // Counted before the clamp, so a press that arrives at either end of the range still shows
        // up here although `gear` stays put.
        ++shifts;
        gear = std::min(gear + 1, 20);
    }
    void shiftDown() override
    {
        ++shifts;
        gear = std::max(gear - 1, 1);
    }
};

// Runs the SDL platform and the controller on one virtual clock, so nothing SDL reports reaches
// the flags until a test calls `pump()`. Each test first asserts `platform`, because the
// constructor leaves both pointers null when SDL cannot be started.
class GameControllerTest : public ::testing::Test {
protected:
    GameControllerTest()
    {
        platform = SdlGameControllerPlatform::create(main);
        if (!platform) {
            return;
        }
        controller = std::make_shared<VexloGameController>(platform);
        // Watching begins before any pad exists, so the pads the tests create arrive as hot-plugs.
        controller->start();
    }
    ~GameControllerTest() override
    {
        // The controller goes first, since it was built on the platform and holds its own
        // reference to it; the platform then goes while `main` is still alive.
        controller.reset();
        platform.reset();
    }

    /// Lets the pump run a few times.
    void pump() { main.advance(100ms); }

    // Declared first and therefore destroyed last: the platform is created on this scheduler.
    Dispatch::VirtualTimeScheduler main;
    std::shared_ptr<SdlGameControllerPlatform> platform;
    std::shared_ptr<VexloGameController> controller;
};

TEST_F(GameControllerTest, TheTriggersShiftTheRidesGearsOncePerPress)
{
    ASSERT_TRUE(platform);
    auto gears = std::make_shared<RecordingGears>();
    // Must stay in scope for the whole test, as it is the link between the controller's flags and
    // `gears`.
    GameControllerGears mapping(*controller, gears);

    VirtualPad pad;
    // Plugging in is noticed only when the queue runs; without this the controller would still be
    // empty at the next check.
    pump();
    ASSERT_TRUE(controller->controller().has_value()) << "the pad was plugged in";

    std::vector<bool> right;
    auto watch = controller->rightTrigger.publisher().sink([&](const bool& pressed) { right.push_back(pressed); });
    // Drops anything the subscription delivered at once, so the count further down covers only
    // what the pad causes.
    right.clear();

    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    pump();
    EXPECT_TRUE(controller->rightTrigger.get());
    EXPECT_EQ(gears->gear, 2);
    // Another element moving while the trigger is held republishes the flags, no second shift.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 12000);
    pump();
    // One value comes from the press and one from the stick, yet the gear is still 2. Shifting
    // must therefore follow the change from released to pressed, not each published `true`.
    EXPECT_GE(right.size(), 2U);
    EXPECT_EQ(gears->gear, 2);
    // The trigger has to come back to rest before a later press can count as a new one.
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    pump();
    EXPECT_FALSE(controller->rightTrigger.get());
    EXPECT_FALSE(controller->leftTrigger.get());

    // From gear 2, three presses give 1, 1 and 1. The two clamped ones still count, so `shifts`
    // ends at 1 up plus 3 down, which is 4.
    for (int press = 0; press < 3; ++press) {
        pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX);
        pump();
        pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
        pump();
    }
    EXPECT_EQ(gears->gear, 1) << "down to gear 1, and no lower";
    EXPECT_EQ(gears->shifts, 4);

    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    pad.button(SDL_CONTROLLER_BUTTON_BACK, true);
    pump();
    EXPECT_TRUE(controller->buttonMenu.get());
    EXPECT_TRUE(controller->buttonOptions.get());
}

TEST_F(GameControllerTest, TheGearButtonsReachTheRidesPublishedGear)
{
    ASSERT_TRUE(platform);
    // The ride's gear as the workout keeps it: every value after the first goes to the trainer.
    Reactive::Published<int> currentGear(19);
    std::vector<int> applied;
    auto trainer = currentGear.publisher().dropFirst().sink([&](const int& gear) { applied.push_back(gear); });
    // The two numbers are the lowest and highest gear the target may set.
    auto shift = std::make_shared<PublishedGearShift>(currentGear, 1, 20);
    // The test keeps its own `shift` pointer because the controller is expected not to keep the
    // target alive; the reset further down relies on that.
    controller->setGearShiftTarget(shift);

    VirtualPad pad;
    pump();
    // Starting at 19, the first press gives 20 and the second meets the upper limit. The release
    // inside the loop is what makes the second press a separate one.
    for (int press = 0; press < 2; ++press) {
        pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
        pump();
        pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
        pump();
    }
    EXPECT_EQ(currentGear.get(), 20);
    EXPECT_EQ(applied, std::vector<int>{20}) << "gear 20 is the top: the second press announces nothing";
    // This press shows the target still works after hitting the limit. The trigger is left held,
    // which matters for the steps after the reset.
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX);
    pump();
    EXPECT_EQ(currentGear.get(), 19);

    // The ride ends: its target goes, the buttons shift nothing.
    shift.reset();
    // The trigger is still down from the last press. Without this release, setting it to the
    // maximum again would be no new press, and the test would prove nothing about the missing
    // target.
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    pump();
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX);
    pump();
    // The list ends with the 19 from before the reset: a shift after it would have added 18.
    EXPECT_EQ(applied, (std::vector<int>{20, 19}));
}

TEST_F(GameControllerTest, AnUnpluggedPadKeepsItsLastFlags)
{
    ASSERT_TRUE(platform);
    VirtualPad pad;
    pump();
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    pump();
    ASSERT_TRUE(controller->rightTrigger.get());
    pad.unplug();
    pump();
    // The controller is gone but the flag stays true, so a flag alone does not tell whether a pad
    // is present or a trigger is really held.
    EXPECT_FALSE(controller->controller().has_value());
    EXPECT_TRUE(controller->rightTrigger.get());
}

TEST_F(GameControllerTest, AJoystickWithoutAGamepadNeverChangesTheFlags)
{
    ASSERT_TRUE(platform);
    // `false` asks for a joystick that has no gamepad layout.
    VirtualPad throttle(false);
    pump();
    ASSERT_TRUE(controller->controller().has_value()) << "it is taken as the controller";
    EXPECT_FALSE(platform->hasExtendedGamepad(*controller->controller()));
    // The same movement raises the flag on a real pad, so the unchanged flag below is not for lack
    // of input.
    throttle.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    pump();
    EXPECT_FALSE(controller->rightTrigger.get());
}

TEST_F(GameControllerTest, WithTwoPadsTheFirstListedIsUsed)
{
    ASSERT_TRUE(platform);
    // Declaration order is plug-in order, and the checks below depend on it.
    VirtualPad first;
    VirtualPad second;
    pump();
    ASSERT_TRUE(controller->controller().has_value());
    EXPECT_EQ(*controller->controller(), platform->controllers().front());
    EXPECT_EQ(platform->playerIndex(*controller->controller()), 0);
    // The unused pad moves first, while the flag is still false. In the other order, a flag
    // already raised by the first pad would hide a wrong reaction to the second.
    second.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    pump();
    EXPECT_FALSE(controller->rightTrigger.get()) << "the second pad has no handler";
    first.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    pump();
    EXPECT_TRUE(controller->rightTrigger.get());
}

// The program hands the controllers in after its first frame: until then the watcher sees none,
// and a pad plugged in before then is the watcher's, buttons and all, once they arrive.
TEST(LateGameControllerTest, APadPluggedInBeforeTheControllersArriveIsConnectedWhenTheyDo)
{
    Dispatch::VirtualTimeScheduler main;
    auto late = std::make_shared<LateGameControllerPlatform>();
    auto controller = std::make_shared<VexloGameController>(late);
    // Started on a platform that has nothing behind it yet, which must be harmless.
    controller->start();
    auto sdl = SdlGameControllerPlatform::create(main);
    ASSERT_TRUE(sdl);

    VirtualPad pad;
    // This lets `sdl` notice the pad before the hand-over, so its arrival is already past when the
    // watcher is attached.
    main.advance(100ms);
    EXPECT_FALSE(controller->controller().has_value()) << "no controllers before they are handed in";

    // No new plug-in follows, so attaching has to make the pads already listed known to the
    // watcher.
    late->attach(sdl);
    main.advance(100ms);
    ASSERT_TRUE(controller->controller().has_value()) << "the pad plugged in earlier";
    EXPECT_EQ(sdl->playerIndex(*controller->controller()), 0);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    main.advance(100ms);
    EXPECT_TRUE(controller->rightTrigger.get());

    pad.unplug();
    main.advance(100ms);
    EXPECT_FALSE(controller->controller().has_value()) << "its removal reaches the watcher too";
    // Locals are destroyed in reverse order, so without this the controller would outlive both the
    // pad and the local `sdl` pointer.
    controller.reset();
}

} // namespace
} // namespace VexloDevices::testing
