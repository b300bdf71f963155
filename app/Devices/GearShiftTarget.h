#pragma once

namespace VexloDevices {

/// Where a game controller's gear buttons go: the running workout's virtual gears (shifting
/// past gear 1 or 20 leaves the gear as it is). The workout's container supplies it for one ride.
/// Thread contract: the main thread.
class GearShiftTarget {
public:
    virtual ~GearShiftTarget() = default;
    virtual void shiftUp() = 0;
    virtual void shiftDown() = 0;

protected:
    GearShiftTarget() = default;
    GearShiftTarget(const GearShiftTarget&) = default;
    GearShiftTarget& operator=(const GearShiftTarget&) = default;
};

} // namespace VexloDevices
