#include "profiles/WahooBike.h"

#include <array>
#include <bit>

#include "ANTDevice.h"
#include "BTLEMsg.h"
#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {
constexpr std::array<const char*, 16> kControls{"Wahoo Bike left brake is active",
                                                "Wahoo Bike left tilt forward is active",
                                                "Wahoo Bike left tilt back is active",
                                                "Wahoo Bike left shift2 is active",
                                                "Wahoo Bike left shift1 is active",
                                                "Wahoo Bike left function is active",
                                                "Wahoo Bike right brake is active",
                                                "Wahoo Bike right minus is active",
                                                "Wahoo Bike right plus is active",
                                                "Wahoo Bike right shift2 is active",
                                                "Wahoo Bike right shift1 is active",
                                                "Wahoo Bike right function is active",
                                                "Wahoo Bike TT1 is active",
                                                "Wahoo Bike TT2 is active",
                                                "Wahoo Bike TT3 is active",
                                                "Wahoo Bike TT4 is active"};
} // namespace

void WahooBike::incomingBtleMsg(const BTLEMsg& msg)
{
    switch (msg.characteristicType()) {
    case CHAR_WAHOO_BIKE_STATUS:
        status(msg);
        break;
    case CHAR_WAHOO_BIKE_SHIFTER:
        shifter(msg);
        break;
    default:
        break;
    }
}

void WahooBike::status(const BTLEMsg& msg)
{
    const auto flags = msg.u8(0);
    const auto front = msg.u8(2);
    const auto rear = msg.u8(3);
    const auto frontTotal = msg.u8(4);
    const auto rearTotal = msg.u8(5);
    // The gear fields are read only when they are valid and all within the message.
    if (!flags || (*flags & 0x01) == 0 || !front || !rear || !frontTotal || !rearTotal) {
        return;
    }
    logDebug("Wahoo Bike front gear {}/{} rear gear {}/{}", *front + 1, *frontTotal, *rear + 1, *rearTotal);
    if (*front != m_lastFrontGear) {
        m_lastFrontGear = *front;
        m_device->setSensorValue(SENSOR_FRONT_GEAR, m_lastFrontGear);
    }
    if (*rear != m_lastRearGear) {
        m_lastRearGear = *rear;
        m_device->setSensorValue(SENSOR_REAR_GEAR, m_lastRearGear);
    }
}

void WahooBike::shifter(const BTLEMsg& msg)
{
    const int flags = msg.u16(0).value_or(0);
    for (unsigned bit = 0; bit < kControls.size(); ++bit) {
        if ((flags & (1 << bit)) == 0) {
            continue;
        }
        // One state byte per set flag, in bit order; a state byte past the end reads inactive.
        const auto below = static_cast<unsigned>(flags) & ((1U << bit) - 1U);
        const auto state = msg.u8(2 + static_cast<std::size_t>(std::popcount(below)));
        if (state && (*state & 0x80) != 0) {
            logDebug("{}", kControls[bit]);
        }
    }
}

} // namespace VXCommDeviceFramework
