/*
 * Asks the standard factory for profiles by ANT device type and by Bluetooth profile kind, and
 * checks that one is built each time. Whether a profile can be controlled is read from a
 * dynamic_cast to IDevProfileControllable.
 */
#include "DevProfileFactory.h"
#include "IDevProfileControllable.h"
#include "ProfileFixture.h"
#include "profiles/Powermeter.h"

namespace VXCommDeviceFramework::test {
namespace {

class ProfileFactoryTest : public ProfileFixture {};

TEST_F(ProfileFactoryTest, StandardKindsGetTheirProfiles)
{
    const auto& factory = DevProfileFactory::standard();
    for (const int type : {0x0B, 0x78, 0x79, 0x7A, 0x7B}) {
        const auto profile = factory.createAntProfile(type, facade(), 0);
        ASSERT_NE(profile, nullptr) << type;
    }
    // Comparing the period ties type 0x0B to the power meter profile; the loop above would accept
    // a profile of the wrong kind.
    EXPECT_EQ(factory.createAntProfile(0x0B, facade(), 0)->period(), Powermeter::_period);
    for (const auto kind : {BTLE_PROFILE_HEART_RATE, BTLE_PROFILE_SPEED_CADENCE, BTLE_PROFILE_POWERMETER}) {
        const auto profile = factory.createBtleProfile(kind, facade());
        ASSERT_NE(profile, nullptr) << kind;
        EXPECT_EQ(dynamic_cast<IDevProfileControllable*>(profile.get()), nullptr) << kind;
    }
    const auto trainer = factory.createBtleProfile(BTLE_PROFILE_DEZEDOZ_MACHINE, facade());
    ASSERT_NE(trainer, nullptr);
    EXPECT_NE(dynamic_cast<IDevProfileControllable*>(trainer.get()), nullptr);
}

} // namespace
} // namespace VXCommDeviceFramework::test
