/*
 * Follows values from a device through the sensor registry to a recording delegate and checks what
 * is reported: power averaging, filtering, unit conversion, raw power and the power correction for
 * one maker's trainers. Values enter through setSensorValue, and the recorder holds the results in
 * order. Time comes from a virtual clock shared by the sensor manager and the device registry, so
 * the averaging window moves only when a test advances it.
 */
#include <cmath>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "DeviceManager.h"
#include "Sensor.h"
#include "SensorManager.h"
#include "UserConfig.h"
#include "support/RecordingDelegate.h"
#include <VXCommDeviceFramework/VirtualClock.h>

using namespace VXCommDeviceFramework;
using namespace std::chrono_literals;

namespace {

/// One registered device whose values flow through the real sensor registry to a recorder.
class SensorTest : public ::testing::Test {
protected:
    SensorTest()
    {
        // The managers are wired up before addDevice, so the new device finds its sensor registry
        // and settings in place. The address ending in 00:01 is what makes findDeviceId(1)
        // succeed.
        config.init();
        sensors.setUserConfig(&config);
        sensors.setDelegate(&events);
        registry.setSensorManager(&sensors);
        registry.setUserConfiguration(&config);
        registry.addDevice("aa:bb:cc:dd:00:01", "trainer", -50, {}, {}, nullptr);
        device = registry.findDeviceId(1);
        device->activate(true); // values flow only from an active device
    }

    // The order of these members matters. The clock must exist before the managers built from it,
    // and config and events outlive the managers that hold pointers to them, because members are
    // destroyed in reverse order.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    UserConfig config;
    test::RecordingDelegate events;
    SensorManager sensors{clock};
    DeviceManager registry{clock};
    Device* device = nullptr;
};

struct Step {
    int afterMs; // virtual time before this value
    float value;
    float reported;
};

TEST_F(SensorTest, PowerIsAveragedOverThreeSecondsButRisesShowAtOnce)
{
    // With samples 200, 200, 200 the limit for a rise is 230, so 300 restarts the average and
    // shows at once. The following 100 gives (300 + 100) / 2 = 200. After 3001 ms both have
    // expired and 150 stands alone; 160 is below its limit of 172.5, so (150 + 160) / 2 = 155.
    const Step steps[] = {
        {0, 200.0F, 200.0F},    {1000, 200.0F, 200.0F},
        {1000, 200.0F, 200.0F}, {500, 300.0F, 300.0F}, // more than 15 % above the average restarts it
        {500, 100.0F, 200.0F},                         // falls are averaged
        {3001, 150.0F, 150.0F},                        // older samples leave the window
        {100, 160.0F, 155.0F},                         // up, but within 15 %
    };
    for (const auto& step : steps) {
        clock->advance(std::chrono::milliseconds{step.afterMs});
        device->setSensorValue(SENSOR_POWER, step.value);
    }
    const auto values = events.reportedValues();
    // Stops the test on a wrong count, because the loop below indexes steps by the position of
    // each report.
    ASSERT_EQ(values.size(), std::size(steps));
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_FLOAT_EQ(values[i], steps[i].reported) << "step " << i;
    }
    EXPECT_TRUE(device->hasSensor(SENSOR_POWER));
    // The registry returns the averaged value and not the last sample, which was 160.
    EXPECT_FLOAT_EQ(sensors.getValue(SENSOR_POWER), 155.0F);
}

TEST_F(SensorTest, CleaningTheBufferRestartsTheAverage)
{
    device->setSensorValue(SENSOR_POWER, 300.0F);
    device->setSensorValue(SENSOR_POWER, 100.0F);
    events.clear();
    // The stream restarts: the next value is reported alone.
    Sensor* power = sensors.getOtherDevicePowerSensor(-1);
    ASSERT_NE(power, nullptr);
    // Without this the next report would be (300 + 100 + 50) / 3 = 150.
    power->cleanSensorBuffer();
    device->setSensorValue(SENSOR_POWER, 50.0F);
    EXPECT_EQ(events.reportedValues(), std::vector<float>{50.0F});
}

struct FilterCase {
    CommsSensorType type;
    float value;
    // Recorder lines of the form type, value, device id. An empty list means the value must be
    // dropped.
    std::vector<std::string> reported;
};

TEST_F(SensorTest, ValuesAreFilteredAndConverted)
{
    // Cadence is accepted up to and including 200. Wheel rate arrives as revolutions and is
    // reported under type 2 as a speed.
    const FilterCase cases[] = {
        {SENSOR_CADENCE, 200.0F, {"value 3 200.000000 1"}},
        {SENSOR_CADENCE, 201.0F, {}},
        {SENSOR_WHEEL_RATE, 5.0F, {"value 2 10.995574 1"}}, // 5 rev/s × 0.7 m × π
        {SENSOR_HR, 142.0F, {"value 4 142.000000 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        events.clear();
        device->setSensorValue(c.type, c.value);
        EXPECT_EQ(events.events(), c.reported);
    }
}

TEST_F(SensorTest, RawPowerIsReportedOnlyWhileEnabled)
{
    sensors.enableRawValues(true);
    device->setSensorValue(SENSOR_POWER, 200.0F);
    device->setSensorValue(SENSOR_POWER, 100.0F);
    // Each sample gives two reports, first the average as type 1 and then the untouched sample as
    // type 10. They part at the second sample: (200 + 100) / 2 = 150 against 100.
    EXPECT_EQ(events.events(), (std::vector<std::string>{"value 1 200.000000 1", "value 10 200.000000 1",
                                                         "value 1 150.000000 1", "value 10 100.000000 1"}));
}

struct MarvoCase {
    const char* name;
    int model;
    CommsConfigType modeItem; // set last to choose the mode
    float modeValue;
    float expected;
};

TEST_F(SensorTest, MakersTrainerPowerIsCorrectedInSimulationOnly)
{
    // The same 250 W is lowered only when the model is 22 or 24 and the last setting made was a
    // slope. A target power leaves it alone, as does model 17.
    const MarvoCase cases[] = {
        {"simulation model 22", 22, CONFIG_SLOPE, 0.0F, 225.35F},
        {"simulation model 24", 24, CONFIG_SLOPE, 0.0F, 225.35F},
        {"simulation other model", 17, CONFIG_SLOPE, 0.0F, 250.0F},
        {"ERG model 22", 22, CONFIG_TARGET_POWER, 200.0F, 250.0F},
    };
    int index = 0x10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A model is learned once per device, so every case gets a trainer of its own.
        registry.addDevice(fmt::format("aa:bb:cc:dd:00:{:02x}", ++index), "trainer", -50, {}, {}, nullptr);
        // The id equals the last address byte: index 0x11 was formatted as 00:11 just above.
        Device* trainer = registry.findDeviceId(index);
        ASSERT_NE(trainer, nullptr);
        trainer->activate(true);
        // 10 m/s is 36 km/h, above the 25 km/h from which the correction applies. Without a speed
        // the corrected cases would have nothing to work with.
        trainer->setSensorValue(SENSOR_SPEED, 10.0F);
        trainer->updateManufacturer(67, c.model);
        config.setConfigValue(c.modeItem, c.modeValue);
        // In the first case no power sensor exists yet, so null is expected here and is not a
        // failure.
        if (Sensor* power = sensors.getOtherDevicePowerSensor(-1)) {
            power->cleanSensorBuffer();
        }
        // Drops what the speed and the setup reported, so that the single power value is the only
        // one counted below.
        events.clear();
        trainer->setSensorValue(SENSOR_POWER, 250.0F);
        ASSERT_EQ(events.reportedValues().size(), 1U);
        EXPECT_NEAR(events.reportedValues()[0], c.expected, 0.01F);
    }
}

TEST(PowerMagicMarvoTest, CorrectionIsBoundedByHalfThePower)
{
    EXPECT_NEAR(Sensor::powerMagicMarvo(10.0F, 250.0F, 75.0F, 0.0F), 225.35F, 0.01F);
    EXPECT_FLOAT_EQ(Sensor::powerMagicMarvo(5.0F, 250.0F, 75.0F, 0.0F), 250.0F);   // below 25 km/h
    // The lower limit is the power minus half its size: 10 - 5 = 5, and for the next line -10 - 5
    // = -15. Simply halving -10 would give -5, which lies above the power and would turn the
    // limits round.
    EXPECT_FLOAT_EQ(Sensor::powerMagicMarvo(20.0F, 10.0F, 120.0F, 0.0F), 5.0F);    // limited to −50 %
    EXPECT_FLOAT_EQ(Sensor::powerMagicMarvo(20.0F, -10.0F, 120.0F, 0.0F), -15.0F); // negative power stays ordered
    EXPECT_FLOAT_EQ(Sensor::powerMagicMarvo(20.0F, 100.0F, 75.0F, 30.0F),
                    Sensor::powerMagicMarvo(20.0F, 100.0F, 75.0F, 9.0F)); // slope limited to ±9 %
}

TEST_F(SensorTest, RegistryAnswersByTypeAndByDevice)
{
    EXPECT_FALSE(sensors.hasSensorType(SENSOR_HR));
    // A missing value is NaN and not 0, which could be a real reading. NaN never compares equal,
    // so isnan is the way to test for it.
    EXPECT_TRUE(std::isnan(sensors.getValue(SENSOR_HR)));
    EXPECT_TRUE(std::isnan(sensors.getValue(1, SENSOR_HR)));
    device->setSensorValue(SENSOR_HR, 120.0F);
    EXPECT_TRUE(sensors.hasSensorType(SENSOR_HR));
    EXPECT_FLOAT_EQ(sensors.getValue(1, SENSOR_HR), 120.0F);
    EXPECT_TRUE(std::isnan(sensors.getValue(2, SENSOR_HR)));
    // Only a heart rate has arrived, so there is no power sensor to return.
    EXPECT_EQ(sensors.getOtherDevicePowerSensor(1), nullptr);
}

} // namespace
