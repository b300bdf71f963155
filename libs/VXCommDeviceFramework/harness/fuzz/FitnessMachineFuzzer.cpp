// Feeds a Fitness Machine trainer profile sequences of its characteristics (Indoor Bike Data,
// feature, the three ranges, control-point responses, machine status) mixed with configuration
// changes, so the ranges a trainer sends meet the commands built from them, and refusals, resets
// and control losses meet the retry of the request for control on the moving clock.
//
// Record kinds (low three bits): 0 Indoor Bike Data, 1 feature, 2 a range (the kind's bits 3 and
// up pick which), 3 control-point response, 4 machine status, 5 a configuration change
// (item and float from the record) handed to the setter of that item, 6 init, 7 an unrelated
// characteristic.

#include "ProfileHarness.h"
#include "WarmUp.h"
#include "profiles/DezedozMachine.h"

using namespace VXCommDeviceFramework;
using namespace VXCommDeviceFramework::fuzzing;

namespace {

void configure(DezedozMachine& profile, UserConfig& config, const Record& record)
{
    const int item = record.bytes.empty() ? 0 : record.bytes[0] % 11;
    const float value = (record.kind & 0x08) != 0 ? ProfileHarness::rawFloat(record.bytes, 1)
                                                  : static_cast<float>(ProfileHarness::s16(record.bytes, 1)) / 10.0F;
    static constexpr std::array<CommsConfigType, 11> kItems{
        CONFIG_TARGET_POWER,     CONFIG_BASIC_RESISTANCE, CONFIG_SLOPE,         CONFIG_WIND_SPEED,
        CONFIG_WIND_COEFFICIENT, CONFIG_TRACK_RESISTANCE, CONFIG_WIND_DRAFTING, CONFIG_WHEEL_DIAMETER,
        CONFIG_USER_WEIGHT,      CONFIG_GEAR_RATIO,       CONFIG_BIKE_WEIGHT};
    const CommsConfigType type = kItems[static_cast<std::size_t>(item)];
    config.setConfigValue(type, value);
    (void)profile.canBtleControlConfig(type);
    switch (type) {
    case CONFIG_TARGET_POWER:
        profile.setTargetPower(&config);
        break;
    case CONFIG_BASIC_RESISTANCE:
        profile.setBasicResistance(&config);
        break;
    case CONFIG_SLOPE:
        profile.setSlope(&config);
        break;
    case CONFIG_WIND_SPEED:
        profile.setWindSpeed(&config);
        break;
    case CONFIG_WIND_COEFFICIENT:
        profile.setAerodynamicCoefficent(&config);
        break;
    case CONFIG_TRACK_RESISTANCE:
        profile.setRollingCoefficent(&config);
        break;
    case CONFIG_WIND_DRAFTING:
        profile.setDraftingFactor(&config);
        break;
    case CONFIG_WHEEL_DIAMETER:
        profile.setWheelDiameter(&config);
        break;
    case CONFIG_USER_WEIGHT:
        profile.setUserWeight(&config);
        break;
    case CONFIG_GEAR_RATIO:
        profile.setGearRatio(&config);
        break;
    default:
        profile.setBikeWeigth(&config);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    ProfileHarness harness(data[0]);
    DezedozMachine profile(harness.facade());
    RecordReader reader({data + 1, size - 1});
    Record record;
    while (reader.next(record)) {
        harness.advance(record.step);
        harness.client.strict = (record.kind & 0x07) != 5;
        const auto at = [&](BTLECharacteristicUUID characteristic) {
            return ProfileHarness::btle(SERVICE_DEZEDOZ_MACHINE, characteristic, record.bytes);
        };
        switch (record.kind & 0x07) {
        case 0:
            profile.incomingBtleMsg(at(CHAR_INDOOR_BIKE_DATA));
            break;
        case 1:
            profile.incomingBtleMsg(at(CHAR_DEZEDOZ_MACHINE_FEATURE));
            break;
        case 2: {
            static constexpr std::array<BTLECharacteristicUUID, 3> kRanges{CHAR_INCLINATION_RANGE,
                                                                           CHAR_RESISTANCE_RANGE, CHAR_POWER_RANGE};
            profile.incomingBtleMsg(at(kRanges[static_cast<std::size_t>((record.kind >> 3) % 3)]));
            break;
        }
        case 3:
            profile.incomingBtleMsg(at(CHAR_DEZEDOZ_MACHINE_CONTROL_POINT));
            break;
        case 4:
            profile.incomingBtleMsg(at(CHAR_DEZEDOZ_MACHINE_STATUS));
            break;
        case 5:
            configure(profile, harness.library.config, record);
            break;
        case 6:
            profile.init();
            break;
        default:
            profile.incomingBtleMsg(at(CHAR_HEART_RATE_MEASUREMENT));
            break;
        }
    }
    harness.settle();
    return 0;
}
