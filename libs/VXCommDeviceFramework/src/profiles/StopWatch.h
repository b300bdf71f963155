#pragma once

#include <chrono>
#include <optional>

#include "ANTDevice.h"

namespace VXCommDeviceFramework {

/// When a profile last sent a value, on the library clock, for the stop rule: a sensor whose
/// event repeats reports 0 once more than 3 s have passed since the last value. Never sent
/// counts as long ago.
class StopWatch {
public:
    void sent(const ANTDevice& device) { m_last = device.now(); }
    [[nodiscard]] bool stopped(const ANTDevice& device) const
    {
        return !m_last || device.now() - *m_last > std::chrono::seconds{3};
    }

private:
    std::optional<Clock::time_point> m_last;
};

} // namespace VXCommDeviceFramework
