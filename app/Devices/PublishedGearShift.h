#pragma once

#include "Devices/GearShiftTarget.h"
#include "Reactive/Published.h"

namespace VexloDevices {

/// Gear shifts written into a ride's published gear (the workout's `currentGear`), within
/// [`lowest`, `highest`]: a shift past a bound writes nothing, so nothing is announced. The ride's
/// container makes one over its view model for the ride. Thread contract: the main thread; the
/// property outlives it.
class PublishedGearShift final : public GearShiftTarget {
public:
    PublishedGearShift(Reactive::Published<int>& gear, int lowest, int highest)
        : m_gear(gear), m_lowest(lowest), m_highest(highest)
    {}

    void shiftUp() override
    {
        if (m_gear.get() < m_highest) {
            m_gear = m_gear.get() + 1;
        }
    }
    void shiftDown() override
    {
        if (m_gear.get() > m_lowest) {
            m_gear = m_gear.get() - 1;
        }
    }

private:
    Reactive::Published<int>& m_gear;
    int m_lowest;
    int m_highest;
};

} // namespace VexloDevices
