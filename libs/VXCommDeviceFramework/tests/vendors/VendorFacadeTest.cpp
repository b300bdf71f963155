// One ride per maker through the facade on the simulated adapter, on virtual time: connect, a
// value arrives, a control command reaches the peripheral with its exact bytes, and the
// trainer's power follows an ERG target where the trainer has ERG.

#include "CyclingPowerVendorTrainer.h"
#include "EliteTrainerPeripheral.h"
#include "KineticTrainerPeripheral.h"
#include "StagesBikePeripheral.h"
#include "TechnogymBikePeripheral.h"
#include "VexloTrainerPeripheral.h"
#include "WahooBikePeripheral.h"
#include "WattbikePeripheral.h"
#include "support/SimulatedFacadeFixture.h"

namespace VXCommDeviceFramework::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Ids = SimulatedPeripheralIds;

class VendorFacadeTest : public SimulatedFacadeFixture {
public:
    template <typename Peripheral>
    std::shared_ptr<Peripheral> peripheral(const char* identifier) const
    {
        return std::dynamic_pointer_cast<Peripheral>(central->peripheral(identifier));
    }
    /// Writes `peripheral` received on `characteristic`, in order.
    static std::vector<Bytes> writesTo(const VirtualPeripheral& peripheral, const std::string& characteristic)
    {
        std::vector<Bytes> found;
        for (const auto& write : peripheral.receivedWrites()) {
            if (write.characteristic == characteristic) {
                found.push_back(write.bytes);
            }
        }
        return found;
    }
    /// Sets an ERG target and checks the delegate's power settles there.
    void expectPowerSettlesAt(int handle, float watts)
    {
        comms->setConfigValue(CONFIG_TARGET_POWER, watts);
        advance(6000ms);
        const auto power = values(SENSOR_POWER, handle);
        ASSERT_GE(power.size(), 3U);
        EXPECT_NEAR(power.back(), watts, 4.0F) << ::testing::PrintToString(power);
    }
};

const std::string kVendorControl = "{a026e005-0a7d-4ab3-97fa-f1500f9feb8b}";

TEST_F(VendorFacadeTest, WahooTrainerSendsTheSimulationParametersBeforeAGradeAfterErg)
{
    const auto trainer = peripheral<CyclingPowerVendorTrainer>(Ids::wahoo);
    ASSERT_NE(trainer, nullptr);
    const int handle = connect(Ids::wahoo);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(comms->getDeviceCategory(handle), CATEGORY_TRAINER);
    ASSERT_TRUE(comms->deviceSupportsConfig(handle, CONFIG_TARGET_POWER));
    EXPECT_FALSE(values(SENSOR_CADENCE, handle).empty()) << "cadence from the power measurement";

    expectPowerSettlesAt(handle, 180.0F);
    EXPECT_EQ(writesTo(*trainer, kVendorControl).back(), (Bytes{0x42, 0xB4, 0x00, 0, 0, 0, 0, 0}));
    EXPECT_EQ(trainer->targetPower(), 180.0);

    const auto before = writesTo(*trainer, kVendorControl).size();
    comms->setConfigValue(CONFIG_SLOPE, 5.0F);
    advance(2000ms);
    auto writes = writesTo(*trainer, kVendorControl);
    writes.erase(writes.begin(), writes.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_EQ(writes.size(), 2U) << ::testing::PrintToString(writes);
    EXPECT_EQ(writes[0].front(), 0x43) << "the trainer leaves ERG first";
    EXPECT_EQ(writes[1], (Bytes{0x46, 0x66, 0x86, 0, 0, 0, 0, 0}));
    EXPECT_EQ(trainer->mode(), TrainerModel::Mode::simulation);
    EXPECT_NEAR(trainer->road().grade, 5.0, 0.01);
    EXPECT_EQ(trainer->refusedCommands(), 0);
}

TEST_F(VendorFacadeTest, SarisTrainerTakesItsCommandsOneByOne)
{
    const auto trainer = peripheral<CyclingPowerVendorTrainer>(Ids::saris);
    ASSERT_NE(trainer, nullptr);
    const int handle = connect(Ids::saris);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(comms->getDeviceCategory(handle), CATEGORY_TRAINER);
    EXPECT_FALSE(values(SENSOR_POWER, handle).empty());

    expectPowerSettlesAt(handle, 200.0F);
    EXPECT_EQ(writesTo(*trainer, kVendorControl).back(), (Bytes{0x42, 0xC8, 0x00}));

    comms->setConfigValue(CONFIG_SLOPE, -3.0F);
    advance(2000ms);
    EXPECT_EQ(writesTo(*trainer, kVendorControl).back(), (Bytes{0x46, 0x29, 0x7C}));
    EXPECT_NEAR(trainer->road().grade, -3.0, 0.01);
    EXPECT_EQ(trainer->refusedCommands(), 0);
}

TEST_F(VendorFacadeTest, EliteTrainerTakesTargetAndSimulationOnItsBrake)
{
    const auto trainer = peripheral<EliteTrainerPeripheral>(Ids::elite);
    ASSERT_NE(trainer, nullptr);
    const int handle = connect(Ids::elite);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(comms->getDeviceCategory(handle), CATEGORY_TRAINER);
    EXPECT_FALSE(values(SENSOR_POWER, handle).empty());
    const std::string brake = "{347b0010-7635-408b-8918-8ff3949ce592}";

    expectPowerSettlesAt(handle, 220.0F);
    EXPECT_EQ(writesTo(*trainer, brake).back(), (Bytes{0x00, 0xDC, 0x00}));

    comms->setConfigValue(CONFIG_SLOPE, 4.0F);
    advance(2000ms);
    const auto simulation = writesTo(*trainer, brake).back();
    ASSERT_EQ(simulation.size(), 7U);
    EXPECT_EQ(simulation[0], 0x02);
    EXPECT_EQ(simulation[1] | (simulation[2] << 8), 20400) << "(4 % + 200) x 100";
    EXPECT_EQ(trainer->mode(), TrainerModel::Mode::simulation);
    EXPECT_NEAR(trainer->road().grade, 4.0, 0.01);
    EXPECT_EQ(trainer->refusedCommands(), 0);
}

TEST_F(VendorFacadeTest, TechnogymBikeTakesTargetAndGrade)
{
    const auto bike = peripheral<TechnogymBikePeripheral>(Ids::technogym);
    ASSERT_NE(bike, nullptr);
    const int handle = connect(Ids::technogym);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(comms->getDeviceCategory(handle), CATEGORY_TRAINER);
    EXPECT_FALSE(values(SENSOR_POWER, handle).empty());
    const std::string simulation = "{58094966-498c-470d-8051-37e617a13895}";

    expectPowerSettlesAt(handle, 160.0F);
    EXPECT_EQ(writesTo(*bike, simulation).back(), (Bytes{0x00, 0x01, 0xA0, 0x00}));

    comms->setConfigValue(CONFIG_SLOPE, -2.0F);
    advance(2000ms);
    EXPECT_EQ(writesTo(*bike, simulation).back(), (Bytes{0x01, 0x01, 0xEC, 0xFF}));
    EXPECT_EQ(bike->mode(), TrainerModel::Mode::simulation);
    EXPECT_NEAR(bike->road().grade, -2.0, 0.01);
    EXPECT_EQ(bike->refusedCommands(), 0);
}

TEST_F(VendorFacadeTest, WattbikeTakesErgAndReportsTheRidersControls)
{
    const auto bike = peripheral<WattbikePeripheral>(Ids::wattbike);
    ASSERT_NE(bike, nullptr);
    const int handle = connect(Ids::wattbike);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(comms->getDeviceCategory(handle), CATEGORY_TRAINER);
    EXPECT_FALSE(values(SENSOR_POWER, handle).empty());
    const std::string command = "{b4cc1225-bc02-4cae-adb9-1217ad2860d1}";
    ASSERT_FALSE(writesTo(*bike, command).empty());
    EXPECT_EQ(writesTo(*bike, command).front(), (Bytes{0x00, 0x03, 0x39, 0x04, 0x01}));

    expectPowerSettlesAt(handle, 210.0F);
    const auto erg = writesTo(*bike, command).back();
    ASSERT_EQ(erg.size(), 6U);
    EXPECT_EQ(Bytes(erg.begin() + 1, erg.end()), (Bytes{0x03, 0xB9, 0x02, 0xD2, 0x00}));
    EXPECT_EQ(bike->targetPower(), 210.0);

    bike->pressRightButton(2);
    bike->shiftOnBike(5);
    advance(500ms);
    EXPECT_EQ(values(SENSOR_TARGET_POWER, handle), std::vector<float>{215.0F});
    EXPECT_EQ(values(SENSOR_REAR_GEAR, handle), std::vector<float>{5.0F});
    EXPECT_EQ(bike->refusedCommands(), 0);
}

TEST_F(VendorFacadeTest, StagesBikeAnswersItsRequestsAndAClickActsOnce)
{
    const auto bike = peripheral<StagesBikePeripheral>(Ids::stages);
    ASSERT_NE(bike, nullptr);
    const int handle = connect(Ids::stages);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(comms->getDeviceCategory(handle), CATEGORY_TRAINER);
    EXPECT_FALSE(values(SENSOR_POWER, handle).empty());
    const std::string command = "{0c46beb1-9c22-48ff-ae0e-c6eae1a2f4e5}";
    advance(2000ms); // writes without response leave one each 500 ms
    const auto requests = writesTo(*bike, command);
    ASSERT_GE(requests.size(), 7U);
    EXPECT_EQ(std::vector<Bytes>(requests.begin(), requests.begin() + 7), (std::vector<Bytes>{{0x06, 0, 0, 0},
                                                                                              {0x07, 0, 0, 0},
                                                                                              {0x07, 1, 0, 0},
                                                                                              {0x08, 0, 0, 0},
                                                                                              {0x0C, 0, 0, 0},
                                                                                              {0x0D, 0, 0, 0},
                                                                                              {0x0E, 0, 0, 0}}));
    EXPECT_EQ(values(SENSOR_REAR_GEAR, handle), std::vector<float>{4.0F}) << "from the gear reply";

    comms->setConfigValue(CONFIG_USER_WEIGHT, 72.5F);
    advance(1000ms);
    EXPECT_EQ(writesTo(*bike, command).back(), (Bytes{0x03, 0x01, 0x52, 0x1C, 0xE8, 0x03}));
    EXPECT_NEAR(bike->totalMass(), 82.5, 0.01);

    comms->setConfigValue(CONFIG_TARGET_POWER, 150.0F);
    advance(500ms);
    bike->pressButtons(0x0001);
    advance(200ms);
    bike->releaseButtons(0x0001);
    bike->shiftOnBike(6);
    advance(500ms);
    EXPECT_EQ(values(SENSOR_TARGET_POWER, handle), std::vector<float>{155.0F});
    EXPECT_EQ(values(SENSOR_REAR_GEAR, handle), (std::vector<float>{4.0F, 6.0F}));
    EXPECT_EQ(bike->refusedCommands(), 0);
}

TEST_F(VendorFacadeTest, MakersTrainerTakesItsPagesAndPrivateCommandsOverBluetooth)
{
    const auto trainer = peripheral<VexloTrainerPeripheral>(Ids::vexlo);
    ASSERT_NE(trainer, nullptr);
    const int handle = connect(Ids::vexlo);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(comms->getDeviceCategory(handle), CATEGORY_TRAINER);
    EXPECT_FALSE(values(SENSOR_POWER, handle).empty()) << "from the magnitude characteristic";
    EXPECT_FALSE(values(SENSOR_CADENCE, handle).empty());
    const std::string command = "{f03ee002-4910-473c-be46-960948c2f59c}";
    const auto pages = writesTo(*trainer, command);
    EXPECT_TRUE(std::ranges::any_of(pages, [](const Bytes& page) { return !page.empty() && page[0] == 0x37; }))
        << "the trainer asked for the user weight";

    expectPowerSettlesAt(handle, 230.0F);
    EXPECT_EQ(writesTo(*trainer, command).back(), (Bytes{0x31, 0xA5, 0xFF, 0xFF, 0xFF, 0xFF, 0x98, 0x03}));
    EXPECT_EQ(trainer->targetPower(), 230.0);

    comms->sendVexloCommand(handle, 243);
    comms->sendVexloCommand(handle, 7);
    comms->setMaxPowerConfig(handle, 300.0F, 10);
    advance(2000ms);
    EXPECT_EQ(trainer->commands(), (std::vector<int>{243, 7}));
    EXPECT_EQ(trainer->maxPower(), 300.0) << "the Bike v2 takes a maximum power";

    comms->setConfigValue(CONFIG_SLOPE, 3.0F);
    advance(1000ms);
    EXPECT_EQ(writesTo(*trainer, command).back(), (Bytes{0x33, 0xA5, 0xFF, 0xFF, 0xFF, 0x4C, 0x4F, 0x00}));
    EXPECT_NEAR(trainer->road().grade, 3.0, 0.01);
    EXPECT_EQ(trainer->refusedCommands(), 0);
}

TEST_F(VendorFacadeTest, KineticTrainerIsReadAndSteeredThroughItsCipher)
{
    const auto trainer = peripheral<KineticTrainerPeripheral>(Ids::kinetic);
    ASSERT_NE(trainer, nullptr);
    const int handle = connect(Ids::kinetic);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(comms->getDeviceCategory(handle), CATEGORY_TRAINER);
    const auto speeds = values(SENSOR_SPEED, handle);
    ASSERT_FALSE(speeds.empty()) << "from the descrambled notification";
    EXPECT_GT(speeds.back(), 1.0F);
    EXPECT_FALSE(values(SENSOR_CADENCE, handle).empty());

    expectPowerSettlesAt(handle, 190.0F);
    ASSERT_FALSE(trainer->commands().empty());
    const auto erg = trainer->commands().back();
    ASSERT_EQ(erg.size(), 5U) << "plain bytes and the seed";
    EXPECT_EQ(Bytes(erg.begin(), erg.end() - 1), (Bytes{0x00, 0x00, 0x00, 0xBE}));
    EXPECT_EQ(trainer->targetPower(), 190.0);

    comms->setConfigValue(CONFIG_TRACK_RESISTANCE, 0.005F);
    comms->setConfigValue(CONFIG_SLOPE, 4.0F);
    advance(2000ms);
    const auto simulation = trainer->commands().back();
    ASSERT_EQ(simulation.size(), 13U);
    EXPECT_EQ(Bytes(simulation.begin(), simulation.begin() + 2), (Bytes{0x00, 0x03}));
    EXPECT_EQ(Bytes(simulation.begin() + 8, simulation.begin() + 10), (Bytes{0x00, 0x04})) << "4 %, unscaled";
    EXPECT_EQ(trainer->mode(), TrainerModel::Mode::simulation);
    EXPECT_EQ(trainer->road().grade, 4.0);
    EXPECT_EQ(trainer->road().rolling, 0.0) << "a coefficient below 1 is truncated to 0";
    EXPECT_EQ(trainer->refusedCommands(), 0);
}

TEST_F(VendorFacadeTest, WahooBikeReportsTheGearsTheRiderSelectsAndTakesErg)
{
    const auto bike = peripheral<WahooBikePeripheral>(Ids::wahooBike);
    ASSERT_NE(bike, nullptr);
    const int handle = connect(Ids::wahooBike);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(comms->getDeviceCategory(handle), CATEGORY_TRAINER);
    EXPECT_FALSE(values(SENSOR_POWER, handle).empty());

    bike->shiftTo(1, 4);
    advance(500ms);
    bike->shiftTo(1, 4); // the same gears again: nothing new
    bike->pressShifter(0x0081);
    advance(500ms);
    bike->shiftTo(1, 5);
    advance(500ms);
    // 0/0 first, from the status read at connection.
    EXPECT_EQ(values(SENSOR_FRONT_GEAR, handle), (std::vector<float>{0.0F, 1.0F}));
    EXPECT_EQ(values(SENSOR_REAR_GEAR, handle), (std::vector<float>{0.0F, 4.0F, 5.0F}));

    expectPowerSettlesAt(handle, 240.0F);
    EXPECT_EQ(writesTo(*bike, kVendorControl).back(), (Bytes{0x42, 0xF0, 0x00, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bike->refusedCommands(), 0);
}

TEST_F(VendorFacadeTest, KeiserBikeIsReadFromItsAdvertisements)
{
    const int handle = find(Ids::keiser);
    ASSERT_GE(handle, 0);
    comms->deviceActivate(handle);
    advance(3000ms);
    const auto power = values(SENSOR_POWER, handle);
    ASSERT_FALSE(power.empty());
    EXPECT_EQ(power.back(), 150.0F);
    const auto cadence = values(SENSOR_CADENCE, handle);
    ASSERT_FALSE(cadence.empty());
    EXPECT_NEAR(cadence.back(), 77.8F, 0.01F);
}

} // namespace
} // namespace VXCommDeviceFramework::test
