#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <VXCommDeviceFramework/Clock.h>
#include <VXCommDeviceFramework/IVXCommDeviceDelegate.h>

namespace VXCommDeviceFramework::Tools {

/// One value a device reported.
struct ValueEvent {
    CommsSensorType type;
    float value;
    int handle;
};

/// Carries the library's events to the tool's main thread, which waits on them with a deadline
/// of the library's clock.
/// Thread contract: the callbacks run on library threads and only queue; the waits run on the
/// main thread and never hold the lock while the caller talks to the library.
class EventHub final : public IVXCommDeviceDelegate {
public:
    using Deadline = Clock::time_point;
    /// Moves a virtual clock on by one step and returns once the library has caught up; false
    /// when it did not (a stuck thread).
    using Step = std::function<bool()>;

    /// Deadlines are read on `clock`. With `step`, the clock is virtual and a wait moves it on
    /// step by step until its condition holds or its deadline is reached; without, waits block
    /// on the running clock.
    explicit EventHub(std::shared_ptr<Clock> clock, Step step = {});

    void protocolEventCb(CommsProtocolEvents event, CommsProtocolId protocol) override;
    void deviceEventCb(CommsDeviceEvents event, int handle, const std::string& name, const std::string& globalId,
                       DeviceCategory category) override;
    void newValueCb(CommsSensorType type, float value, int handle) override;

    /// Waits until any event arrives after `seenGeneration` or the deadline passes; answers the
    /// current generation so the caller can look at the library and wait again.
    std::uint64_t waitForChange(std::uint64_t seenGeneration, Deadline deadline);
    /// The connection outcome for `handle` once known: true connected, false failed.
    std::optional<bool> waitForConnection(int handle, Deadline deadline);
    /// The next value of `handle`, or nothing once the deadline passes.
    std::optional<ValueEvent> nextValue(int handle, Deadline deadline);
    /// Power, speed, cadence and heart-rate values `handle` reported so far.
    std::uint64_t measurementCount(int handle);
    /// Times `handle` dropped its link since the last call.
    int takeDisconnects(int handle);

private:
    /// Waits under `lock` until `ready` holds (true) or `deadline` passes (false).
    template <class Ready>
    bool waitUntil(std::unique_lock<std::mutex>& lock, Deadline deadline, Ready ready);

    const std::shared_ptr<Clock> m_clock;
    const Step m_step;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::uint64_t m_generation = 0;
    std::deque<ValueEvent> m_values;
    std::map<int, std::uint64_t> m_measurements;
    std::deque<std::pair<CommsDeviceEvents, int>> m_deviceEvents;
};

} // namespace VXCommDeviceFramework::Tools
