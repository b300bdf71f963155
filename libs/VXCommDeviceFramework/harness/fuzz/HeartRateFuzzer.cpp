// Feeds a heart-rate profile a sequence of ANT+ heart-rate pages and Bluetooth LE Heart Rate
// Measurements (both formats, cut short or not), with the values the ANT stack passes on.
//
// Record kinds (low two bits): 0 ANT page, 1 Bluetooth LE measurement, 2 a value from the ANT
// stack (type, value), 3 a float value from the ANT stack.

#include "ProfileHarness.h"
#include "WarmUp.h"
#include "profiles/HeartRate.h"

using namespace VXCommDeviceFramework;
using namespace VXCommDeviceFramework::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    ProfileHarness harness(data[0]);
    // A device keeps one profile for its ANT channel and another for its Bluetooth LE service.
    HeartRate profile(harness.facade());
    HeartRate btleProfile(harness.facade());
    RecordReader reader({data + 1, size - 1});
    Record record;
    while (reader.next(record)) {
        harness.advance(record.step);
        harness.client.strict = (record.kind & 0x03) < 2;
        switch (record.kind & 0x03) {
        case 0:
            profile.incomingAntMsg(ProfileHarness::antPage(record.bytes, 0x78, (record.kind & 0x04) != 0));
            break;
        case 1:
            btleProfile.incomingBtleMsg(
                ProfileHarness::btle(SERVICE_UNKNOWN, CHAR_HEART_RATE_MEASUREMENT, record.bytes));
            break;
        case 2:
            profile.incomingAntValue(ProfileHarness::s16(record.bytes, 0) & 0x1F, ProfileHarness::s16(record.bytes, 2));
            break;
        default:
            profile.incomingAntValue(static_cast<CommsSensorType>(ProfileHarness::s16(record.bytes, 0) & 0x1F),
                                     static_cast<float>(ProfileHarness::s16(record.bytes, 2)) / 10.0F);
            break;
        }
    }
    harness.settle();
    return 0;
}
