// Feeds a power-meter profile sequences of ANT+ Bicycle Power pages (power-only, wheel and crank
// torque, crank torque frequency, calibration, common and private pages) and Bluetooth LE Cycling
// Power Measurements and Features. Event counts, periods, time stamps and revolution counts of
// consecutive records are where wrap-arounds and divisions happen.
//
// Record kinds (low two bits): 0 ANT page (bit 2 keeps the record's own device type byte),
// 1 Cycling Power Measurement, 2 Cycling Power Feature (bit 3: another characteristic),
// 3 the stored zero offset (bit 2) or a value from the ANT stack. Bit 4 of the set-up byte: the
// device had a zero offset of 500 Hz stored.

#include "ProfileHarness.h"
#include "WarmUp.h"
#include "profiles/Powermeter.h"

using namespace VXCommDeviceFramework;
using namespace VXCommDeviceFramework::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    ProfileHarness harness(data[0]);
    // A device keeps one profile for its ANT channel and another for its Bluetooth LE service.
    Powermeter profile(harness.facade());
    Powermeter btleProfile(harness.facade());
    // A device that stored a zero offset hands it over right after creating the ANT profile.
    if ((data[0] & 0x10) != 0) {
        profile.setTorqueCalibrationOffset(500);
    }
    RecordReader reader({data + 1, size - 1});
    Record record;
    while (reader.next(record)) {
        harness.advance(record.step);
        harness.client.strict = (record.kind & 0x03) < 3;
        switch (record.kind & 0x03) {
        case 0:
            profile.incomingAntMsg(ProfileHarness::antPage(record.bytes, 0x0B, (record.kind & 0x04) != 0));
            break;
        case 1:
            btleProfile.incomingBtleMsg(
                ProfileHarness::btle(SERVICE_UNKNOWN, CHAR_CYCLING_POWER_MEASUREMENT, record.bytes));
            break;
        case 2:
            btleProfile.incomingBtleMsg(ProfileHarness::btle(
                SERVICE_UNKNOWN, (record.kind & 0x08) != 0 ? CHAR_CSC_MEASUREMENT : CHAR_CYCLING_POWER_FEATURE,
                record.bytes));
            break;
        default: {
            const int first = ProfileHarness::s16(record.bytes, 0);
            const int second = ProfileHarness::s16(record.bytes, 2);
            if ((record.kind & 0x04) != 0) {
                profile.setTorqueCalibrationOffset(first);
            } else if ((record.kind & 0x08) != 0) {
                profile.incomingAntValue(static_cast<CommsSensorType>(first & 0x1F), static_cast<float>(second));
            } else {
                profile.incomingAntValue(first & 0x1F, second);
            }
            break;
        }
        }
    }
    harness.settle();
    return 0;
}
