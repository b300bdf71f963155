// The simulated Fitness Machine Service trainer at its GATT edge: control-point answers, pushed
// statuses, features, ranges and Indoor Bike Data byte for byte.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FitnessMachineTrainer.h"

namespace VXCommDeviceFramework {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// The peripheral's interface takes UUIDs as strings, so the assigned numbers are expanded once
// here and the same strings serve for calls and for comparisons.
const std::string kService = VirtualPeripheral::uuid16(0x1826);
const std::string kControlPoint = VirtualPeripheral::uuid16(0x2ad9);
const std::string kStatus = VirtualPeripheral::uuid16(0x2ada);
const std::string kBikeData = VirtualPeripheral::uuid16(0x2ad2);

class FitnessMachineTrainerTest : public ::testing::Test {
protected:
    FitnessMachineTrainerTest()
    {
        // Stands where the adapter would be: statuses the trainer pushes on its own arrive here,
        // while a command's answer comes back in the result of the write. The two checks run on
        // every push, so an answer sent through the sink by mistake fails whichever test caused
        // it.
        trainer.setNotificationSink([this](const std::string& service, const std::string& characteristic, Bytes bytes) {
            std::lock_guard guard(mutex);
            EXPECT_EQ(service, kService);
            EXPECT_EQ(characteristic, kStatus);
            pushed.push_back(std::move(bytes));
        });
    }
    VirtualPeripheral::WriteResult write(const Bytes& bytes)
    {
        return trainer.write(kService, kControlPoint, bytes, true);
    }
    std::vector<Bytes> takePushed()
    {
        // Emptying the list under the lock means each call returns only what was pushed since the
        // last one, which lets a test assign a status to the command that caused it.
        std::lock_guard guard(mutex);
        return std::exchange(pushed, {});
    }

    // The sink captures the fixture and uses the mutex and the list declared after the trainer. It
    // is installed in the constructor's body, when all three members exist.
    FitnessMachineTrainer trainer{VirtualPeripheral::Advertisement{"F-1", "Trainer FTMS", -50, {kService}, {}},
                                  VirtualPeripheral::Information{"Maker", "Model", "Serial", "1.0"}};
    std::mutex mutex;
    std::vector<Bytes> pushed;
};

TEST_F(FitnessMachineTrainerTest, ControlPointAnswersAsAFitnessMachine)
{
    // One write and its two possible effects: the bytes returned as the answer, and the status
    // pushed besides. An empty status means that nothing may be pushed.
    struct Step {
        const char* what;
        Bytes command;
        Bytes response;
        std::optional<Bytes> status;
    };
    // Only the next request for control is refused, so of the two identical requests in the table
    // the first is answered 0x05 and the second 0x01.
    trainer.refuseControlRequests(1);
    // The rows are one conversation and depend on their order: control is missing in the first,
    // held from the granted request on, and gone again after the reset. An answer is 0x80, the op
    // code echoed, and a result: 0x01 done, 0x02 op code not supported, 0x03 bad parameter, 0x05
    // no control. Parameters are little-endian, so 0xD1 0x07 is 2001, one above the 2000 W limit,
    // and 0xE9 0x03 is 1001, one above the resistance limit of 1000.
    const std::vector<Step> steps{
        {"power before control", {0x05, 0xFA, 0x00}, {0x80, 0x05, 0x05}, {}},
        {"refused request", {0x00}, {0x80, 0x00, 0x05}, {}},
        {"granted request", {0x00}, {0x80, 0x00, 0x01}, {}},
        {"inclination is not a target here", {0x03, 0x10, 0x00}, {0x80, 0x03, 0x02}, {}},
        {"wheel circumference neither", {0x12, 0xE7, 0x55}, {0x80, 0x12, 0x02}, {}},
        {"unknown op code", {0x42}, {0x80, 0x42, 0x02}, {}},
        {"short power", {0x05, 0xFA}, {0x80, 0x05, 0x03}, {}},
        {"power above the range", {0x05, 0xD1, 0x07}, {0x80, 0x05, 0x03}, {}},
        {"negative power", {0x05, 0xFF, 0xFF}, {0x80, 0x05, 0x03}, {}},
        {"resistance above the range", {0x04, 0xE9, 0x03}, {0x80, 0x04, 0x03}, {}},
        {"short simulation", {0x11, 0x00, 0x00, 0xFA, 0x00, 0x28}, {0x80, 0x11, 0x03}, {}},
        {"start", {0x07}, {0x80, 0x07, 0x01}, {}},
        {"power", {0x05, 0xFA, 0x00}, {0x80, 0x05, 0x01}, Bytes{0x08, 0xFA, 0x00}},
        {"resistance", {0x04, 0xF4, 0x01}, {0x80, 0x04, 0x01}, Bytes{0x07, 0xF4, 0x01}},
        {"one-byte resistance", {0x04, 0x64}, {0x80, 0x04, 0x01}, Bytes{0x07, 0x64}},
        {"simulation",
         {0x11, 0x88, 0x13, 0xFA, 0x00, 0x28, 0x33},
         {0x80, 0x11, 0x01},
         Bytes{0x12, 0x88, 0x13, 0xFA, 0x00, 0x28, 0x33}},
        {"reset", {0x01}, {0x80, 0x01, 0x01}, Bytes{0x01}},
        {"power after the reset", {0x05, 0xFA, 0x00}, {0x80, 0x05, 0x05}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const auto result = write(step.command);
        EXPECT_EQ(result.status, 0) << "answered in the response, not as an ATT error";
        EXPECT_EQ(result.response, step.response);
        // Compared as a whole list, so a missing status, a second one or one pushed by a refused
        // command all fail at the step that caused them.
        EXPECT_EQ(takePushed(), step.status ? std::vector<Bytes>{*step.status} : std::vector<Bytes>{});
    }
    EXPECT_FALSE(trainer.hasControl());
    EXPECT_EQ(trainer.mode(), TrainerModel::Mode::simulation) << "the reset ends the simulated ride's settings";
    // The simulation step had set 0x00FA, a grade of 2.5 %, so zero here can only come from the
    // reset.
    EXPECT_DOUBLE_EQ(trainer.road().grade, 0.0);
    // With no op code there is nothing to echo in an answer, so this is the one write here that
    // fails through the status of the write itself.
    EXPECT_EQ(write({}).status, 0x0D) << "no op code: invalid length";
}

TEST_F(FitnessMachineTrainerTest, CommandsSetTheModel)
{
    // Control has to be granted first; without it the commands below would be answered 0x05 and
    // leave the model as it was.
    write({0x00});
    write({0x05, 0xFA, 0x00});
    EXPECT_EQ(trainer.targetPower(), 250.0);
    write({0x04, 0xF4, 0x01});
    EXPECT_EQ(trainer.mode(), TrainerModel::Mode::resistance);
    // The targets replace each other: a resistance level clears the power target instead of
    // standing beside it.
    EXPECT_EQ(trainer.targetPower(), std::nullopt);
    // Wind 5 m/s, grade 2.5 %, rolling 0.004, wind coefficient 0.51 kg/m.
    write({0x11, 0x88, 0x13, 0xFA, 0x00, 0x28, 0x33});
    // The fields have different scales: 0x1388 is 5000 thousandths of a m/s, 0x00FA is 250
    // hundredths of a percent, 0x28 is 40 ten-thousandths and 0x33 is 51 hundredths of a kg/m.
    const auto road = trainer.road();
    EXPECT_EQ(trainer.mode(), TrainerModel::Mode::simulation);
    EXPECT_DOUBLE_EQ(road.windSpeed, 5.0);
    EXPECT_DOUBLE_EQ(road.grade, 2.5);
    EXPECT_DOUBLE_EQ(road.rolling, 0.004);
    EXPECT_DOUBLE_EQ(road.windCoefficient, 0.51);
    // Negative grade and wind are signed fields.
    write({0x11, 0x18, 0xFC, 0x9D, 0xFF, 0x28, 0x33});
    // 0xFC18 is -1000, thus -1.0 m/s, and 0xFF9D is -99, thus -0.99 %. Read as unsigned they would
    // give 64.536 m/s and 654.37 %.
    EXPECT_DOUBLE_EQ(trainer.road().windSpeed, -1.0);
    EXPECT_DOUBLE_EQ(trainer.road().grade, -0.99);
}

TEST_F(FitnessMachineTrainerTest, SpontaneousStatusesDropControl)
{
    // The event is a pointer to a member function, so both ways of losing control run through the
    // same sequence. They differ in what remains: a reset goes back to simulation mode, while
    // another controller taking over leaves the trainer in erg mode.
    struct Case {
        const char* what;
        void (FitnessMachineTrainer::*happen)();
        Bytes status;
        TrainerModel::Mode modeAfter;
    };
    const std::vector<Case> cases{
        {"reset", &FitnessMachineTrainer::simulateReset, {0x01}, TrainerModel::Mode::simulation},
        {"another controller", &FitnessMachineTrainer::simulateControlLost, {0xFF}, TrainerModel::Mode::erg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Control is requested anew in each case, because the case before ended by taking it away.
        write({0x00});
        write({0x05, 0xFA, 0x00});
        // The power command has pushed a status of its own; it is thrown away so that only the
        // spontaneous one is left to compare.
        takePushed();
        (trainer.*c.happen)();
        EXPECT_EQ(takePushed(), std::vector<Bytes>{c.status});
        EXPECT_FALSE(trainer.hasControl());
        EXPECT_EQ(trainer.mode(), c.modeAfter);
        // Asking for control is the only way back: the same power command that worked above is now
        // refused with 0x05.
        EXPECT_EQ(write({0x05, 0xFA, 0x00}).response, (Bytes{0x80, 0x05, 0x05}));
    }
}

TEST_F(FitnessMachineTrainerTest, ReadsDescribeAnIndoorBikeWithPowerResistanceAndSimulationTargets)
{
    const Clock::time_point now{};
    // Machine features: cadence, resistance level, power; targets: resistance, power, simulation.
    EXPECT_EQ(trainer.read(kService, VirtualPeripheral::uuid16(0x2acc), now),
              (Bytes{0x82, 0x40, 0x00, 0x00, 0x0C, 0x20, 0x00, 0x00}));
    // Ranges are minimum, maximum and step. Power runs from 0 to 0x07D0, 2000 W, in steps of 1 W,
    // the limit that the control point enforces.
    EXPECT_EQ(trainer.read(kService, VirtualPeripheral::uuid16(0x2ad8), now),
              (Bytes{0x00, 0x00, 0xD0, 0x07, 0x01, 0x00}));
    // In tenths: from 0 to 0x03E8, level 100.0, in steps of 0x0A, one whole level.
    EXPECT_EQ(trainer.read(kService, VirtualPeripheral::uuid16(0x2ad6), now),
              (Bytes{0x00, 0x00, 0xE8, 0x03, 0x0A, 0x00}));
    // The minimum is signed: 0xFF38 is -200, so in tenths of a percent the range is -20.0 to 20.0
    // in steps of 0.5.
    EXPECT_EQ(trainer.read(kService, VirtualPeripheral::uuid16(0x2ad5), now),
              (Bytes{0x38, 0xFF, 0xC8, 0x00, 0x05, 0x00}));
}

TEST_F(FitnessMachineTrainerTest, IndoorBikeDataFollowsTheErgTarget)
{
    // A decoder of its own, so the test does not trust the library's.
    struct Data {
        unsigned flags;
        double speedKmh;
        double cadence;
        int resistance;
        int power;
    };
    // The offsets are fixed, which is right only for flags 0x0064: bits 2, 5 and 6 announce
    // cadence, resistance and power, and a clear bit 0 means speed is present. A change of flags
    // moves the fields, so the flags are checked along with the values.
    const auto decode = [](const Bytes& b) {
        const auto u16 = [&b](std::size_t at) { return static_cast<unsigned>(b[at] | (b[at + 1] << 8)); };
        return Data{u16(0), u16(2) / 100.0, u16(4) / 2.0, static_cast<std::int16_t>(u16(6)),
                    static_cast<std::int16_t>(u16(8))};
    };
    Clock::time_point t{};
    // Each call moves time on by one data period and returns the payload for that moment, so the
    // number of calls made decides how far the ride has come.
    const auto next = [&] {
        t += FitnessMachineTrainer::kDataPeriod;
        return trainer.notification(kService, kBikeData, t);
    };
    // Checked before anything is decoded, because the decoder reads up to byte 9 without looking
    // at the size.
    ASSERT_EQ(next().size(), 10U);
    const Data freeRide = decode(next());
    EXPECT_EQ(freeRide.flags, 0x0064U);
    EXPECT_NEAR(freeRide.power, 200, 2);
    EXPECT_NEAR(freeRide.cadence, 90, 2.5);
    EXPECT_EQ(freeRide.resistance, 0);
    EXPECT_GT(freeRide.speedKmh, 20.0);

    write({0x00});
    write({0x05, 0xFA, 0x00});
    std::vector<int> power;
    // Six periods are enough to go from the free ride's 200 W to the target of 250 W. The whole
    // course is kept so that its first value shows a gradual change and its last the arrival.
    for (int i = 0; i < 6; ++i) {
        power.push_back(decode(next()).power);
    }
    EXPECT_GT(power.front(), 215) << "moving at once";
    EXPECT_LT(power.front(), 245) << "but not in one step";
    EXPECT_NEAR(power.back(), 250, 2) << ::testing::PrintToString(power);

    write({0x04, 0xF4, 0x01});
    EXPECT_EQ(decode(next()).resistance, 500) << "level 50.0 in 0.1 units";
}

} // namespace
} // namespace VXCommDeviceFramework
