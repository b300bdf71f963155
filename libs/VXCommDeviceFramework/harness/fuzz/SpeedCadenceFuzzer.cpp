// Feeds the speed and cadence profiles sequences of their messages: the combined sensor's ANT
// pages and Bluetooth LE CSC Measurements, the speed-only and cadence-only sensors' ANT pages.
// The revolution counts and event times of consecutive records are where wrap-arounds and
// divisions happen.
//
// Record kinds (low three bits): 0 combined ANT page, 1 CSC Measurement (bit 3: sent on another
// characteristic), 2 speed-only ANT page, 3 cadence-only ANT page, 4 to 7 a value from the ANT
// stack (type and value; bit 3: a float value) to the combined, speed, cadence or combined
// Bluetooth LE profile. Bit 4 keeps the record's own device type byte in ANT pages.

#include "ProfileHarness.h"
#include "WarmUp.h"
#include "profiles/Cadence.h"
#include "profiles/Speed.h"
#include "profiles/SpeedCadence.h"

using namespace VXCommDeviceFramework;
using namespace VXCommDeviceFramework::fuzzing;

namespace {

void antValue(IANTProfile& profile, const Record& record)
{
    const int type = ProfileHarness::s16(record.bytes, 0) & 0x1F;
    const int value = ProfileHarness::s16(record.bytes, 2);
    if ((record.kind & 0x08) != 0) {
        profile.incomingAntValue(static_cast<CommsSensorType>(type), static_cast<float>(value) / 10.0F);
    } else {
        profile.incomingAntValue(type, value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    ProfileHarness harness(data[0]);
    // A device keeps one profile per ANT device type and another for its Bluetooth LE service.
    SpeedCadence combined(harness.facade());
    SpeedCadence combinedBtle(harness.facade());
    Speed speed(harness.facade());
    Cadence cadence(harness.facade());
    RecordReader reader({data + 1, size - 1});
    Record record;
    while (reader.next(record)) {
        harness.advance(record.step);
        const bool keepType = (record.kind & 0x10) != 0;
        harness.client.strict = (record.kind & 0x07) < 4;
        switch (record.kind & 0x07) {
        case 0:
            combined.incomingAntMsg(ProfileHarness::antPage(record.bytes, 0x79, keepType));
            break;
        case 1:
            combinedBtle.incomingBtleMsg(ProfileHarness::btle(
                SERVICE_UNKNOWN, (record.kind & 0x08) != 0 ? CHAR_CYCLING_POWER_MEASUREMENT : CHAR_CSC_MEASUREMENT,
                record.bytes));
            break;
        case 2:
            speed.incomingAntMsg(ProfileHarness::antPage(record.bytes, 0x7B, keepType));
            break;
        case 3:
            cadence.incomingAntMsg(ProfileHarness::antPage(record.bytes, 0x7A, keepType));
            break;
        case 4:
            antValue(combined, record);
            break;
        case 7:
            antValue(combinedBtle, record);
            break;
        case 5:
            antValue(speed, record);
            break;
        default:
            antValue(cadence, record);
            break;
        }
    }
    harness.settle();
    return 0;
}
