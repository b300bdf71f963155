// The gear buttons of a game controller reach a running ride: SDL's virtual joystick drives the
// program's controller, the rider's container hands it the workout it starts and takes it back at
// the end. Virtual time throughout.

#include <chrono>
#include <memory>

#include <SDL.h>
#include <gtest/gtest.h>

#include "Containers/InGameContainerFactory.h"
#include "Devices/SdlGameControllerPlatform.h"
#include "Devices/VexloGameController.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "VexloPlayer/FakeMediaPlatform.h"
#include "support/ContextFixture.h"
#include "support/RideableClass.h"
#include "support/VirtualPad.h"

namespace VexloDevices::testing {
namespace {

using namespace std::chrono_literals;
using VexloContainers::InGameContainerFactory;

/// A game controller over SDL, given to the application context before it is built. SDL is
/// pumped on a queue of its own, on the same thread as the context's main queue.
struct Pads {
    Pads() : platform(SdlGameControllerPlatform::create(queue))
    {
        if (platform) {
            controller = std::make_shared<VexloGameController>(platform);
        }
    }
    Dispatch::VirtualTimeScheduler queue;
    std::shared_ptr<SdlGameControllerPlatform> platform;
    std::shared_ptr<VexloGameController> controller;
};

class GameControllerRideTest : public ::testing::Test {
protected:
    GameControllerRideTest() : fixture(options()) {}

    VexloContainers::testing::ContextFixture::Options options()
    {
        VexloContainers::testing::ContextFixture::Options made;
        made.gameController = pads.controller;
        return made;
    }

    /// Lets SDL's pump and the main queue run.
    void pump()
    {
        pads.queue.advance(100ms);
        fixture.run();
    }

    /// A saved class of two one-minute blocks.
    VexloComponents::MediaItemAndAnalytics aClass(std::uint8_t seed)
    {
        return VexloContainers::testing::rideableClass(fixture.context->mainObjectContext(), 2, seed);
    }

    void press(VirtualPad& pad, SDL_GameControllerAxis trigger)
    {
        pad.axis(trigger, SDL_JOYSTICK_AXIS_MAX);
        pump();
        pad.axis(trigger, 0);
        pump();
    }

    Pads pads;
    VexloContainers::testing::ContextFixture fixture;
    VexloWorkout::InGamePlatform platform{&fixture.scheduler, VexloPlayer::FakeMediaPlatform::make(), {}, nullptr};
};

TEST_F(GameControllerRideTest, TheTriggersShiftTheRunningRidesGearsUntilTheRideEnds)
{
    ASSERT_TRUE(pads.controller) << "SDL's game controllers did not start";
    fixture.signIn();
    const auto app = fixture.context->createAppContainerIfNeeded(fixture.rider("ana@vexlo.test"));
    ASSERT_NE(app, nullptr);
    VirtualPad pad;
    pump();
    ASSERT_TRUE(pads.controller->controller().has_value()) << "the pad was plugged in";

    // No ride yet: a press goes nowhere.
    press(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

    const auto workout = app->getInGameContainerFactory()->createInGameContainer(aClass(3), platform);
    ASSERT_TRUE(workout.has_value()) << workout.error().message;
    const auto ride = (*workout)->getViewModel();
    ASSERT_NE(ride, nullptr);
    fixture.run(); // the ride's session settles (its first gear comes from the trainer control)
    ASSERT_EQ(ride->currentGear.get(), 1);

    press(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    press(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    EXPECT_EQ(ride->currentGear.get(), 3) << "two presses of the right trigger: two gears up";
    press(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    EXPECT_EQ(ride->currentGear.get(), 2);
    for (int presses = 0; presses < 4; ++presses) {
        press(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    }
    EXPECT_EQ(ride->currentGear.get(), 1) << "never below the first gear";

    // The same workout asked for again keeps the buttons.
    const auto again = app->getInGameContainerFactory()->createInGameContainer(aClass(4), platform);
    ASSERT_TRUE(again.has_value());
    press(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    EXPECT_EQ(ride->currentGear.get(), 2);

    // The ride ends: the buttons no longer reach it, and the next ride gets them.
    app->removeInGameContainer();
    press(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    EXPECT_EQ(ride->currentGear.get(), 2);

    const auto next = app->getInGameContainerFactory()->createInGameContainer(aClass(5), platform);
    ASSERT_TRUE(next.has_value());
    const auto nextRide = (*next)->getViewModel();
    ASSERT_NE(nextRide, nullptr);
    fixture.run();
    press(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    EXPECT_EQ(nextRide->currentGear.get(), 2);
    EXPECT_EQ(ride->currentGear.get(), 2) << "the ended ride is left alone";
    app->resetContainers();
}

} // namespace
} // namespace VexloDevices::testing
