/*
 * Pins down how a device's profile is chosen. For ANT the device type decides, with the
 * manufacturer consulted for one type; for Bluetooth a service and a characteristic give a profile
 * id, and that id gives the profile class. Input that matches nothing ends in the none value at
 * each step, and the factory then returns null instead of a profile.
 */
#include <gtest/gtest.h>

#include "DevProfileFactory.h"

using namespace VXCommDeviceFramework;

namespace {

// `expected` serves two checks: the class itself, and whether the type counts as valid, which is
// the case for any class but None.
struct AntCase {
    int type;
    int manufacturer;
    ProfileClass expected;
};

TEST(DevProfileFactoryTest, AntTypesAndManufacturers)
{
    // For type 0x11, a manufacturer without a trainer class of its own, such as 0 or 9, falls back
    // to ANTPlusTrainer, while 67 and 130 share one class.
    const AntCase cases[] = {
        {0x0B, 0, ProfileClass::Powermeter},
        {0x11, 0, ProfileClass::ANTPlusTrainer},
        {0x11, 32, ProfileClass::WahooTrainer},
        {0x11, 67, ProfileClass::VexloPrivateTrainer},
        {0x11, 130, ProfileClass::VexloPrivateTrainer},
        {0x11, 86, ProfileClass::EliteTrainer},
        {0x11, 89, ProfileClass::TacxTrainer},
        {0x11, 9, ProfileClass::ANTPlusTrainer},
        {0x13, 32, ProfileClass::EliteTrainer}, // only 0x11 looks at the manufacturer
        {0x28, 0, ProfileClass::VexloCorsaTrainer},
        {0x70, 0, ProfileClass::VexloPrivateTrainer},
        {0x78, 0, ProfileClass::HeartRate},
        {0x79, 0, ProfileClass::SpeedCadence},
        {0x7A, 0, ProfileClass::Cadence},
        {0x7B, 0, ProfileClass::Speed},
        {0x98, 0, ProfileClass::SarisTrainer},
        {0x7C, 0, ProfileClass::None},
    };
    for (const auto& c : cases) {
        // The stream keeps std::hex once it is set, so std::dec has to come before the
        // manufacturer.
        EXPECT_EQ(DevProfileFactory::antProfileClass(c.type, c.manufacturer), c.expected)
            << std::hex << c.type << " " << std::dec << c.manufacturer;
        // Validity is asked by type alone. In this table only 0x7C is expected to be invalid.
        EXPECT_EQ(DevProfileFactory::isDeviceTypeValid(c.type), c.expected != ProfileClass::None);
    }
    EXPECT_FALSE(DevProfileFactory::isDeviceTypeValid(0x1E));
    // An unknown type gives a null profile, not a generic one, so callers have to check the
    // result.
    EXPECT_EQ(DevProfileFactory::standard().createAntProfile(0x7C, nullptr, 0), nullptr);
}

// Neither half is enough alone. SERVICE_CYCLING_POWER leads to the generic, power meter or Saris
// profile depending on the characteristic, and CHAR_CYCLING_POWER_MEASUREMENT means a power meter
// there but a Wahoo profile under SERVICE_WAHOO.
struct BtleCase {
    BTLEServiceUUID service;
    BTLECharacteristicUUID characteristic;
    BtleProfileId expected;
};

TEST(DevProfileFactoryTest, ServiceAndCharacteristicGiveTheProfileKind)
{
    // The first rows are characteristics that get the generic profile, such as the sensor location
    // under two different services. The last ones must give no profile: services that are named
    // but have none, the unknown service, and a service given only by its number, 40.
    const BtleCase cases[] = {
        {SERVICE_HEART_RATE, CHAR_SENSOR_LOCATION, BTLE_PROFILE_GENERIC},
        {SERVICE_CYCLING_POWER, CHAR_SENSOR_LOCATION, BTLE_PROFILE_GENERIC},
        {SERVICE_DEVICE_INFORMATION, CHAR_MODEL_NUMBER, BTLE_PROFILE_GENERIC},
        {SERVICE_BATTERY, CHAR_BATTERY_LEVEL, BTLE_PROFILE_GENERIC},
        {SERVICE_GENERIC_ACCESS, CHAR_DEVICE_NAME, BTLE_PROFILE_GENERIC},
        {SERVICE_HEART_RATE, CHAR_HEART_RATE_MEASUREMENT, BTLE_PROFILE_HEART_RATE},
        {SERVICE_SPEED_CADENCE, CHAR_CSC_MEASUREMENT, BTLE_PROFILE_SPEED_CADENCE},
        {SERVICE_CYCLING_POWER, CHAR_CYCLING_POWER_MEASUREMENT, BTLE_PROFILE_POWERMETER},
        {SERVICE_CYCLING_POWER, CHAR_SARIS_POWER, BTLE_PROFILE_SARIS},
        {SERVICE_DEZEDOZ_MACHINE, CHAR_INDOOR_BIKE_DATA, BTLE_PROFILE_DEZEDOZ_MACHINE},
        {SERVICE_VEXLO, CHAR_VEXLO_COMMAND, BTLE_PROFILE_VEXLO},
        {SERVICE_ELITE, CHAR_ELITE_TRAINER_BRAKE, BTLE_PROFILE_ELITE},
        {SERVICE_SARIS, CHAR_UNKNOWN, BTLE_PROFILE_SARIS},
        {SERVICE_TACX, CHAR_TACX_NOTIFICATION, BTLE_PROFILE_TACX},
        {SERVICE_TECHNOGYM, CHAR_TECHNOGYM_SIMULATION, BTLE_PROFILE_TECHNOGYM},
        {SERVICE_WAHOO, CHAR_CYCLING_POWER_MEASUREMENT, BTLE_PROFILE_WAHOO},
        {SERVICE_WAHOO_KICKR_BIKE, CHAR_WAHOO_BIKE_SHIFTER, BTLE_PROFILE_WAHOO_BIKE},
        {SERVICE_KINETIC, CHAR_KINETIC_POWER, BTLE_PROFILE_KINETIC},
        {SERVICE_VEXLO_MAINTENANCE, CHAR_VEXLO_MAINTENANCE_STATUS, BTLE_PROFILE_VEXLO_MAINTENANCE},
        {SERVICE_WATTBIKE, CHAR_WATTBIKE_DATA, BTLE_PROFILE_WATTBIKE},
        {SERVICE_STAGES_CONFIG, CHAR_STAGES_DATA, BTLE_PROFILE_STAGES},
        {SERVICE_STAGES_INPUT_DATA, CHAR_STAGES_BUTTON_STATES, BTLE_PROFILE_STAGES},
        {SERVICE_KEISER_VIRTUAL, CHAR_KEISER_VIRTUAL, BTLE_PROFILE_KEISER},
        {SERVICE_USER_DATA, CHAR_UNKNOWN, BTLE_PROFILE_NONE},
        {SERVICE_TECHNOGYM_PRIVATE, CHAR_UNKNOWN, BTLE_PROFILE_NONE},
        {SERVICE_VEXLO_DFU_LEGACY, CHAR_UNKNOWN, BTLE_PROFILE_NONE},
        {SERVICE_VEXLO_DFU_SECURE, CHAR_UNKNOWN, BTLE_PROFILE_NONE},
        {SERVICE_UNKNOWN, CHAR_UNKNOWN, BTLE_PROFILE_NONE},
        {static_cast<BTLEServiceUUID>(40), CHAR_UNKNOWN, BTLE_PROFILE_NONE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DevProfileFactory::getBTLEProfileId(c.service, c.characteristic), c.expected)
            << c.service << "/" << c.characteristic;
    }
    // The second step has to cope with ids that have no class, be it the none id or the bare
    // number 18, and answer None for both.
    EXPECT_EQ(DevProfileFactory::btleProfileClass(BTLE_PROFILE_NONE), ProfileClass::None);
    EXPECT_EQ(DevProfileFactory::btleProfileClass(static_cast<BtleProfileId>(18)), ProfileClass::None);
    EXPECT_EQ(DevProfileFactory::btleProfileClass(BTLE_PROFILE_KEISER), ProfileClass::KeiserM3i);
    EXPECT_EQ(DevProfileFactory::standard().createBtleProfile(BTLE_PROFILE_NONE, nullptr), nullptr);
}

} // namespace
