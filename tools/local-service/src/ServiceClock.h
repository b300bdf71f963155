#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace LocalService {

/// Wall-clock time as the service sees it: the system clock plus an offset that the control
/// routes can move forward, so token expiry is exercised without waiting. Thread-safe.
class ServiceClock {
public:
    std::int64_t nowMilliseconds() const
    {
        const auto now =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
        return now.count() + m_offsetMilliseconds.load();
    }
    std::int64_t nowSeconds() const { return nowMilliseconds() / 1000; }
    void advance(std::int64_t seconds) { m_offsetMilliseconds += seconds * 1000; }
    std::int64_t offsetSeconds() const { return m_offsetMilliseconds.load() / 1000; }

private:
    std::atomic<std::int64_t> m_offsetMilliseconds{0};
};

} // namespace LocalService
