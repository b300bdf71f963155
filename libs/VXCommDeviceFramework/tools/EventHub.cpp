/*
 * Queues device events and values arriving on library threads and hands them to a waiting caller.
 * One mutex guards both queues, the per-handle counts and the generation; each callback changes
 * them under it and then signals m_changed. The waits share one loop that rechecks a condition
 * until it holds, the deadline passes or a virtual clock step fails. Connection outcomes,
 * disconnects and values are consumed when read, whereas the generation and the counts only grow.
 */
#include "EventHub.h"

#include <algorithm>
#include <utility>

namespace VXCommDeviceFramework::Tools {

namespace {
// Bounds the queues so a device that floods values cannot grow memory while nobody reads.
constexpr std::size_t kMaxQueued = 4096;
} // namespace

EventHub::EventHub(std::shared_ptr<Clock> clock, Step step) : m_clock(std::move(clock)), m_step(std::move(step)) {}

template <class Ready>
bool EventHub::waitUntil(std::unique_lock<std::mutex>& lock, Deadline deadline, Ready ready)
{
    // The condition is tested before the deadline, so something already queued is returned even
    // when the deadline has passed.
    while (!ready()) {
        if (m_clock->now() >= deadline) {
            return false;
        }
        if (!m_step) {
            m_clock->waitUntil(lock, m_changed, deadline);
            continue;
        }
        // The step lets library threads run, and their callbacks need this mutex; holding it here
        // would block them.
        lock.unlock();
        const bool caughtUp = m_step();
        lock.lock();
        if (!caughtUp) {
            // Events may have been queued before the step gave up, so the condition gets one last
            // look.
            return ready();
        }
    }
    return true;
}

void EventHub::protocolEventCb(CommsProtocolEvents /*event*/, CommsProtocolId /*protocol*/)
{
    {
        const std::lock_guard lock(m_mutex);
        ++m_generation;
    }
    m_changed.notify_all();
}

void EventHub::deviceEventCb(CommsDeviceEvents event, int handle, const std::string& /*name*/,
                             const std::string& /*globalId*/, DeviceCategory /*category*/)
{
    {
        const std::lock_guard lock(m_mutex);
        ++m_generation;
        if (event == DEVICE_EVENT_CONNECTED || event == DEVICE_EVENT_CONNECTION_FAILED ||
            event == DEVICE_EVENT_DISCONNECTED) {
            // With one push per call the size never passes 4096; the next event drops the oldest.
            if (m_deviceEvents.size() == kMaxQueued) {
                m_deviceEvents.pop_front();
            }
            m_deviceEvents.emplace_back(event, handle);
        }
    }
    m_changed.notify_all();
}

void EventHub::newValueCb(CommsSensorType type, float value, int handle)
{
    {
        const std::lock_guard lock(m_mutex);
        ++m_generation;
        if (m_values.size() == kMaxQueued) {
            m_values.pop_front();
        }
        m_values.push_back({type, value, handle});
        if (type == SENSOR_POWER || type == SENSOR_SPEED || type == SENSOR_CADENCE || type == SENSOR_HR) {
            // Counted apart from the queue, so reading or dropping values does not lower it.
            ++m_measurements[handle];
        }
    }
    m_changed.notify_all();
}

std::uint64_t EventHub::measurementCount(int handle)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_measurements.find(handle);
    return found != m_measurements.end() ? found->second : 0;
}

std::uint64_t EventHub::waitForChange(std::uint64_t seenGeneration, Deadline deadline)
{
    std::unique_lock lock(m_mutex);
    waitUntil(lock, deadline, [&] { return m_generation != seenGeneration; });
    return m_generation;
}

std::optional<bool> EventHub::waitForConnection(int handle, Deadline deadline)
{
    std::unique_lock lock(m_mutex);
    std::optional<bool> outcome;
    waitUntil(lock, deadline, [&] {
        const auto found = std::ranges::find_if(m_deviceEvents, [&](const auto& e) {
            return e.second == handle &&
                   (e.first == DEVICE_EVENT_CONNECTED || e.first == DEVICE_EVENT_CONNECTION_FAILED);
        });
        if (found == m_deviceEvents.end()) {
            return false;
        }
        // The oldest outcome is taken and erased, so a failure queued before a success is reported
        // first. Disconnects stay for takeDisconnects.
        outcome = found->first == DEVICE_EVENT_CONNECTED;
        m_deviceEvents.erase(found);
        return true;
    });
    return outcome;
}

std::optional<ValueEvent> EventHub::nextValue(int handle, Deadline deadline)
{
    std::unique_lock lock(m_mutex);
    std::optional<ValueEvent> value;
    waitUntil(lock, deadline, [&] {
        // Values of other handles met on the way are discarded: with handles 2, 2, 1 queued,
        // asking for 1 empties the queue.
        while (!m_values.empty()) {
            const ValueEvent front = m_values.front();
            m_values.pop_front();
            if (front.handle == handle) {
                value = front;
                return true;
            }
        }
        return false;
    });
    return value;
}

int EventHub::takeDisconnects(int handle)
{
    const std::lock_guard lock(m_mutex);
    const auto removed = std::erase_if(
        m_deviceEvents, [&](const auto& e) { return e.second == handle && e.first == DEVICE_EVENT_DISCONNECTED; });
    return static_cast<int>(removed);
}

} // namespace VXCommDeviceFramework::Tools
