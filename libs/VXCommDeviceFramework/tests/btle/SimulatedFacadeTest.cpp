// End to end through the facade: the library's own Bluetooth LE stack over the simulated central,
// on virtual time.

#include <algorithm>
#include <functional>

#include "FitnessMachineTrainer.h"
#include "TacxTrainerPeripheral.h"
#include "support/SimulatedFacadeFixture.h"

namespace VXCommDeviceFramework {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Adds nothing to the fixture. It gives the tests below a suite name of their own.
class SimulatedFacadeTest : public test::SimulatedFacadeFixture {};

/// The trainer's control-point writes, in order.
std::vector<Bytes> controlPointWrites(const FitnessMachineTrainer& trainer)
{
    // Copies the payloads of the writes to characteristic 0x2ad9 and keeps their order. Writes to
    // other characteristics are dropped, so the positions and counts the tests compare refer to
    // control-point commands alone.
    std::vector<Bytes> writes;
    for (const auto& write : trainer.receivedWrites()) {
        if (write.characteristic == VirtualPeripheral::uuid16(0x2ad9)) {
            writes.push_back(write.bytes);
        }
    }
    return writes;
}

// Returns null when the central has no peripheral under that id or when it is of another type, so
// each test asserts the pointer before using it. The result is the simulated object itself: the
// tests read on it what the library wrote, and make it misbehave.
std::shared_ptr<FitnessMachineTrainer> fitnessMachine(const SimulatedCentral& central)
{
    return std::dynamic_pointer_cast<FitnessMachineTrainer>(central.peripheral(SimulatedPeripheralIds::fitnessMachine));
}

TEST_F(SimulatedFacadeTest, ScanFindsTheStrapConnectsAndHeartRateArrives)
{
    const int handle = find(SimulatedPeripheralIds::heartRate);
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(comms->isProtocolAvailable(PROTOCOL_BTLE));
    EXPECT_EQ(comms->getDevBtleName(handle), SimulatedPeripheralIds::heartRateName);
    // Every standard simulated peripheral must be listed, not just the strap. The expected count
    // is taken from the list itself, so adding a peripheral there needs no change here.
    EXPECT_EQ(comms->deviceCountTotal(CATEGORY_NONE), static_cast<int>(makeStandardPeripherals().size()));

    comms->deviceActivate(handle);
    advance(3000ms);
    const auto list = events->events();
    // The space after the handle ends the number. Without it, handle 12 would also match an event
    // for handle 123.
    EXPECT_TRUE(std::ranges::any_of(
        list, [&](const std::string& e) { return e.starts_with("device 2 " + std::to_string(handle) + " "); }));
    const auto heartRate = values(SENSOR_HR, handle);
    // Stops the test on an empty list, because front() below would be undefined on it.
    ASSERT_FALSE(heartRate.empty()) << ::testing::PrintToString(list);
    EXPECT_GE(heartRate.front(), 135.0F);
    EXPECT_LE(heartRate.front(), 145.0F);
}

TEST_F(SimulatedFacadeTest, TargetPowerOnTheFitnessMachineFollowsTheHandshakeAndPowerSettles)
{
    const auto trainer = fitnessMachine(*central);
    ASSERT_NE(trainer, nullptr);
    const int handle = connect(SimulatedPeripheralIds::fitnessMachine);
    ASSERT_GE(handle, 0);
    ASSERT_TRUE(comms->deviceSupportsConfig(handle, CONFIG_TARGET_POWER)) << "from the feature characteristic";
    EXPECT_EQ(comms->getDeviceCategory(handle), CATEGORY_TRAINER);
    EXPECT_TRUE(trainer->hasControl());

    comms->setConfigValue(CONFIG_TARGET_POWER, 250.0F);
    advance(2000ms);
    // Request Control, then Start or Resume once granted, then the target (the stored settings
    // the device sends as it becomes ready may come in between).
    const auto writes = controlPointWrites(*trainer);
    // Gives the position of the first write equal to the command, or writes.size() when there is
    // none. A missing Start therefore fails the comparison with the target's position. A missing
    // target would pass that comparison, but the check of the last write catches it.
    const auto at = [&](const Bytes& command) {
        return std::distance(writes.begin(), std::ranges::find(writes, command));
    };
    EXPECT_EQ(at({0x00}), 0) << ::testing::PrintToString(writes);
    EXPECT_LT(at({0x07}), at({0x05, 0xFA, 0x00}));
    // The target is sent in whole watts, low byte first: 250 = 0x00FA gives FA 00. It must also be
    // the last write, so that no stored setting sent later replaces it.
    EXPECT_EQ(writes.back(), (Bytes{0x05, 0xFA, 0x00}));
    EXPECT_EQ(trainer->targetPower(), 250.0);
    EXPECT_NEAR(trainer->measuredPower(), 250.0, 5.0) << "the brake settles within two seconds";

    // The delegate gets a 3 s average, restarted by the new target.
    advance(3000ms);
    // Collects all power values since the connect, including those from before the new target.
    // Only the last one is compared with 250 W, when the average has had five seconds to follow.
    const auto power = values(SENSOR_POWER, handle);
    ASSERT_GE(power.size(), 3U);
    EXPECT_NEAR(power.back(), 250.0F, 3.0F) << ::testing::PrintToString(power);
    const auto speed = values(SENSOR_SPEED, handle);
    ASSERT_FALSE(speed.empty());
    EXPECT_GT(speed.back(), 5.0F);
}

TEST_F(SimulatedFacadeTest, TargetPowerReachesTheTacxTrainerAsATunnelledPageAndPowerSettles)
{
    const auto trainer =
        std::dynamic_pointer_cast<TacxTrainerPeripheral>(central->peripheral(SimulatedPeripheralIds::tacx));
    ASSERT_NE(trainer, nullptr);
    const int handle = connect(SimulatedPeripheralIds::tacx);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(comms->getDeviceCategory(handle), CATEGORY_TRAINER);
    ASSERT_TRUE(comms->deviceSupportsConfig(handle, CONFIG_TARGET_POWER));

    comms->setConfigValue(CONFIG_TARGET_POWER, 250.0F);
    advance(3000ms);
    // FE-C page 49 for 250 W in a complete ANT acknowledged-data frame with its checksum.
    const Bytes frame{0xA4, 0x09, 0x4F, 0xFF, 0x31, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE8, 0x03, 0x38};
    // In the frame above the target is in quarter watts, low byte first: 250 x 4 = 1000 = 0x03E8
    // gives E8 03. The length 0x09 counts the channel byte and the eight page bytes. The last byte
    // is the XOR of all bytes before it, here 0x38.
    const auto writes = trainer->receivedWrites();
    ASSERT_FALSE(writes.empty());
    EXPECT_TRUE(std::ranges::any_of(writes, [&](const auto& write) { return write.bytes == frame; }));
    EXPECT_EQ(writes.back().bytes, frame) << "the target is the last word";
    // The simulated trainer must have accepted every frame it was sent, not just the one with the
    // target.
    EXPECT_EQ(trainer->rejectedFrames(), 0);
    EXPECT_EQ(trainer->targetPower(), 250.0);

    advance(3000ms);
    const auto power = values(SENSOR_POWER, handle);
    ASSERT_GE(power.size(), 3U);
    EXPECT_NEAR(power.back(), 250.0F, 3.0F) << ::testing::PrintToString(power);
    EXPECT_EQ(comms->getDeviceManufacturer(handle), TacxTrainerPeripheral::kManufacturer)
        << "from the tunnelled manufacturer page";
}

TEST_F(SimulatedFacadeTest, SlopeOnTheFitnessMachineSlowsTheRiderDown)
{
    const auto trainer = fitnessMachine(*central);
    ASSERT_NE(trainer, nullptr);
    const int handle = connect(SimulatedPeripheralIds::fitnessMachine);
    ASSERT_GE(handle, 0);
    ASSERT_TRUE(comms->deviceSupportsConfig(handle, CONFIG_SLOPE));
    // Lets the speed build up on the flat before it is taken as the reference. A value read too
    // early would be low and make the comparison with the climb meaningless.
    advance(10000ms);
    const float flat = values(SENSOR_SPEED, handle).back();

    comms->setConfigValue(CONFIG_SLOPE, 5.0F);
    advance(15000ms);
    // Setting a slope must put the trainer in simulation mode, with the grade reaching the road
    // model in percent and unchanged.
    EXPECT_EQ(trainer->mode(), TrainerModel::Mode::simulation);
    EXPECT_DOUBLE_EQ(trainer->road().grade, 5.0);
    const float climbing = values(SENSOR_SPEED, handle).back();
    // The rider holds 200 W: on a 5 % climb that is well under half the speed of the flat.
    EXPECT_LT(climbing, flat / 2) << flat << " " << climbing;
    // The lower bound makes sure the rider is still moving, since a speed of zero would also pass
    // the check above.
    EXPECT_GT(climbing, 3.0F);
}

TEST_F(SimulatedFacadeTest, LostControlIsRequestedAgain)
{
    // One way for the trainer to lose control, with the name shown in failure messages.
    struct Case {
        const char* what;
        std::function<void(FitnessMachineTrainer&)> happen;
    };
    // Both cases run on the same connection, one after the other. The second starts only if the
    // library has won back control after the first, which the assertion at the top of the loop
    // checks.
    const std::vector<Case> cases{
        {"reset", [](FitnessMachineTrainer& t) { t.simulateReset(); }},
        {"control permission lost", [](FitnessMachineTrainer& t) { t.simulateControlLost(); }}};
    const auto trainer = fitnessMachine(*central);
    ASSERT_NE(trainer, nullptr);
    const int handle = connect(SimulatedPeripheralIds::fitnessMachine);
    ASSERT_GE(handle, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(trainer->hasControl());
        // Remembers how many commands were written before the event, so that only the later ones
        // are compared and the first handshake does not count.
        const auto before = controlPointWrites(*trainer).size();
        c.happen(*trainer);
        advance(500ms);
        const auto writes = controlPointWrites(*trainer);
        // Control again, start, and the mode in force (here the default road), which the trainer
        // forgot or another client changed.
        EXPECT_EQ(std::vector<Bytes>(writes.begin() + static_cast<std::ptrdiff_t>(before), writes.end()),
                  (std::vector<Bytes>{{0x00}, {0x07}, {0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1E}}));
        EXPECT_TRUE(trainer->hasControl());
    }
}

TEST_F(SimulatedFacadeTest, RefusedControlIsAskedForAgainUntilGranted)
{
    const auto trainer = fitnessMachine(*central);
    ASSERT_NE(trainer, nullptr);
    // Must be set before the connect, since the first control request is sent while connecting.
    trainer->refuseControlRequests(2);
    const int handle = connect(SimulatedPeripheralIds::fitnessMachine);
    ASSERT_GE(handle, 0);
    // Two refusals: retried after 0.5 s and then 1 s, both within the connect's 3 s.
    auto writes = controlPointWrites(*trainer);
    // Keeps only the control request (0x00) and the start (0x07). Stored settings may be sent in
    // between and would upset the exact comparison below.
    std::erase_if(writes, [](const Bytes& command) { return command.front() != 0x00 && command.front() != 0x07; });
    // Two refused requests and the granted one make three 0x00. A single 0x07 at the end shows
    // that the start waits for the grant and is not sent after a refusal.
    EXPECT_EQ(writes, (std::vector<Bytes>{{0x00}, {0x00}, {0x00}, {0x07}}));
    EXPECT_TRUE(trainer->hasControl());
}

} // namespace
} // namespace VXCommDeviceFramework
