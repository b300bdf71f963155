/*
 * Checks how the rider's AUTO and gear choices become commands to the trainer, and how connection
 * changes become a short banner. The fake trainer records the targets and resistances it receives,
 * and its fields are changed between calls to play other kinds of device. Virtual time matters to
 * the banner test alone.
 */
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "Workout/InGameDeviceController.h"
#include "support/FakeTrainer.h"

namespace VexloWorkout {
namespace {

using namespace std::chrono_literals;
using Source = TrainerControl::PowerSource;

class InGameDeviceControllerTest : public testing::Test {
protected:
    Dispatch::VirtualTimeScheduler main;
    std::shared_ptr<FakeTrainer> trainer = std::make_shared<FakeTrainer>();
    // Holds the same trainer as the fixture and looks at its state again on later calls, so a
    // field changed in mid-test takes effect at the next one.
    std::shared_ptr<InGameDeviceController> controller = std::make_shared<InGameDeviceController>(main, trainer);
};

TEST_F(InGameDeviceControllerTest, TargetPowerReachesOnlyATrainerInAuto)
{
    struct Row {
        std::optional<Source> source;
        bool autoOn;
        bool sent;
    };
    const Row rows[] = {
        {Source::trainer, true, true},
        {Source::trainer, false, false},
        {Source::other, true, false}, // a power meter is never steered
        {std::nullopt, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.source.has_value() << " auto " << row.autoOn);
        // Cleared before AUTO is set, so a target sent by the switch itself would be counted too;
        // the row with AUTO off shows that it sends none.
        trainer->targetPowers.clear();
        trainer->source = row.source;
        controller->setAUTOActivated(row.autoOn);
        controller->setTargetPower(150);
        EXPECT_EQ(trainer->targetPowers.size(), row.sent ? 1u : 0u);
    }
}

TEST_F(InGameDeviceControllerTest, GearsSendErgTargetsOrResistance)
{
    controller->changeGear(10, 200);
    trainer->erg = false;
    controller->changeGear(20, 200);
    trainer->source.reset(); // no trainer: a resistance all the same
    controller->changeGear(1, 200);
    // ERG gears are a tenth of the second argument each: gear 10 at 200 gives 10 x 20 = 200 W.
    EXPECT_EQ(trainer->targetPowers, (std::vector<float>{200}));
    // Without ERG, or with no power source, a gear is worth 1.25 of resistance: gear 20 gives 25
    // and gear 1 gives 1.25.
    EXPECT_EQ(trainer->resistances, (std::vector<float>{25, 1.25f}));
}

TEST_F(InGameDeviceControllerTest, AutoAndManualGears)
{
    EXPECT_TRUE(controller->isAUTOActivated.get());
    EXPECT_FALSE(controller->isManualGearEnabled());
    std::vector<float> gears;
    // Subscribing delivers the current gear at once, which is the first 1 in the list below.
    auto watching = controller->currentGear.publisher().sink([&](const float& gear) { gears.push_back(gear); });
    controller->setAUTOActivated(false);
    EXPECT_TRUE(controller->isManualGearEnabled());
    EXPECT_EQ(gears, (std::vector<float>{1, 1})); // turning AUTO off re-announces the gear
    controller->enableAutoIfERG();
    EXPECT_TRUE(controller->isAUTOActivated.get());
    trainer->erg = false;
    controller->setAUTOActivated(false);
    // Without ERG this call changes nothing, so AUTO stays off and the gears stay with the rider.
    controller->enableAutoIfERG();
    EXPECT_FALSE(controller->isAUTOActivated.get());
    EXPECT_TRUE(controller->isManualGearEnabled());
    trainer->controllable = false;
    // AUTO is still off here, so it is the loss of control over the trainer that takes the gears
    // away.
    EXPECT_FALSE(controller->isManualGearEnabled());
}

TEST_F(InGameDeviceControllerTest, ConnectionBannerLastsFiveSecondsAndNeverRepeats)
{
    using Status = InGameStatusConnection;
    controller->reconnectingChanged(true); // the state at the start shows nothing
    EXPECT_EQ(controller->showMessageOfDeviceConnection.get(), Status::none);
    controller->reconnectingChanged(false);
    EXPECT_EQ(controller->showMessageOfDeviceConnection.get(), Status::reconnected);
    // Replaces the "reconnected" banner at once, without waiting for its time to run out; the 4 s
    // and 1 s below then make up the five.
    controller->reconnectingChanged(true);
    EXPECT_EQ(controller->showMessageOfDeviceConnection.get(), Status::disconnected);
    main.advance(4s);
    EXPECT_EQ(controller->showMessageOfDeviceConnection.get(), Status::disconnected);
    main.advance(1s);
    EXPECT_EQ(controller->showMessageOfDeviceConnection.get(), Status::none);
    // The banner follows a change of state, so reporting the same drop again does not bring it
    // back.
    controller->reconnectingChanged(true); // still dropped: nothing new
    EXPECT_EQ(controller->showMessageOfDeviceConnection.get(), Status::none);
    controller->reconnectingChanged(false);
    EXPECT_EQ(controller->showMessageOfDeviceConnection.get(), Status::reconnected);
    // Drops the pending clearing of the banner, so the last status stays however far time moves
    // on.
    controller->stop();
    main.advance(10s); // stopped: the banner is no longer cleared
    EXPECT_EQ(controller->showMessageOfDeviceConnection.get(), Status::reconnected);
}

} // namespace
} // namespace VexloWorkout
