// The values a radio that decodes ANT+ data itself reports to the sensor profiles: each sensor
// passes its own sensor values on and takes the manufacturer and model its own way.

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "Device.h"
#include "ProfileFixture.h"
#include "profiles/ANTPlusTrainer.h"
#include "profiles/Cadence.h"
#include "profiles/HeartRate.h"
#include "profiles/Powermeter.h"
#include "profiles/Speed.h"

namespace VXCommDeviceFramework {
namespace {

/// A fresh device per case.
struct Fixture : test::ProfileFixture {
    void TestBody() override {}
};

TEST(AntSensorProfileTest, ManufacturerModelAndPassedValues)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<IANTProfile>(ANTDevice*)> make;
        int direct;           // a sensor value type passed straight on, or -1
        int modelBeforeMaker; // the device's model after a model that came before any maker
        int makerAlone;       // the device's maker once only the maker arrived
        int model;            // the device's model after maker 1 and model 7
        int ctfOffset;        // the device's CTF offset after a CTF value of 500
        int ownMaker = 1;     // what the profile reports as its maker once maker 1 arrived
    };
    const std::vector<Case> cases{
        {"cadence", [](ANTDevice* d) { return std::make_unique<Cadence>(d); }, -1, 0, 0, 7, 0},
        {"speed", [](ANTDevice* d) { return std::make_unique<Speed>(d); }, -1, 0, 0, 7, 0},
        {"heart rate", [](ANTDevice* d) { return std::make_unique<HeartRate>(d); }, SENSOR_HR, 0, 1, 0, 0},
        // The power meter hands on a model even before any maker; the first model known stays.
        {"power", [](ANTDevice* d) { return std::make_unique<Powermeter>(d); }, SENSOR_POWER, 3, 0, 3, 500},
        // The plain FE-C profile stands for no maker, so a maker's own page still hands over.
        {"trainer", [](ANTDevice* d) { return std::make_unique<ANTPlusTrainer>(d); }, SENSOR_SPEED, 3, 0, 3, 0, 0},
    };
    for (const auto& c : cases) {
        Fixture fixture;
        auto profile = c.make(fixture.facade());
        if (c.direct >= 0) {
            profile->incomingAntValue(c.direct, 150);
            const auto values = fixture.takeValues();
            ASSERT_FALSE(values.empty()) << c.what;
            EXPECT_EQ(values.front(), (std::pair<int, float>{c.direct, 150.0F})) << c.what;
        }
        profile->incomingAntValue(ANT_VALUE_MODEL, 3);
        EXPECT_EQ(fixture.device->modelNumber(), c.modelBeforeMaker) << c.what;
        profile->incomingAntValue(ANT_VALUE_MANUFACTURER, 1);
        EXPECT_EQ(profile->manufacturer(), c.ownMaker) << c.what;
        EXPECT_EQ(fixture.device->manufacturer(), c.makerAlone) << c.what;
        profile->incomingAntValue(ANT_VALUE_MODEL, 7);
        EXPECT_EQ(fixture.device->manufacturer(), 1) << c.what;
        EXPECT_EQ(fixture.device->modelNumber(), c.model) << c.what;
        profile->incomingAntValue(ANT_VALUE_CTF_OFFSET, 500);
        EXPECT_EQ(fixture.device->ctfOffset(), c.ctfOffset) << c.what;
    }
}

} // namespace
} // namespace VXCommDeviceFramework
