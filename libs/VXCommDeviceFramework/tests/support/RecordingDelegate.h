/*
 * Keeps the library's callbacks as lines of text so that a test can compare them or search them
 * afterwards. Reported values are kept a second time as floats, because the text holds six
 * decimals only. One mutex guards both lists, and readers get copies, so callbacks may arrive from
 * other threads while a test looks.
 */
#pragma once

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <VXCommDeviceFramework/IVXCommDeviceDelegate.h>

namespace VXCommDeviceFramework::test {

/// Records every event it receives, as text, in arrival order.
class RecordingDelegate : public IVXCommDeviceDelegate {
public:
    void protocolEventCb(CommsProtocolEvents event, CommsProtocolId protocol) override
    {
        add("protocol " + std::to_string(event) + " " + std::to_string(protocol));
    }
    void deviceEventCb(CommsDeviceEvents event, int handle, const std::string& name, const std::string& globalId,
                       DeviceCategory category) override
    {
        add("device " + std::to_string(event) + " " + std::to_string(handle) + " " + name + " " + globalId + " " +
            std::to_string(category));
    }
    void newValueCb(CommsSensorType type, float value, int handle) override
    {
        add("value " + std::to_string(type) + " " + std::to_string(value) + " " + std::to_string(handle));
        // Locked only after `add` has released the mutex, which is not recursive: holding it
        // across that call would deadlock. A reader may briefly see the line without its float.
        std::lock_guard guard(m_mutex);
        values.push_back(value);
    }

    std::vector<std::string> events() const
    {
        std::lock_guard guard(m_mutex);
        return m_events;
    }
    std::vector<float> reportedValues() const
    {
        std::lock_guard guard(m_mutex);
        return values;
    }
    /// Values of one type reported for `handle`, in order.
    std::vector<float> valuesOf(CommsSensorType type, int handle) const
    {
        std::vector<float> found;
        // Works on a copy, so no lock is held while parsing.
        for (const auto& event : events()) {
            std::istringstream words(event);
            std::string kind;
            int reported = 0;
            float value = 0;
            int from = 0;
            // The line "value 3 72.000000 1" matches type 3 and handle 1 and yields 72. Device
            // lines also start with numbers, so the first word has to be checked. Values come back
            // as rounded by the text.
            if (words >> kind >> reported >> value >> from && kind == "value" && reported == type && from == handle) {
                found.push_back(value);
            }
        }
        return found;
    }
    void clear()
    {
        std::lock_guard guard(m_mutex);
        m_events.clear();
        values.clear();
    }

private:
    void add(std::string line)
    {
        std::lock_guard guard(m_mutex);
        m_events.push_back(std::move(line));
    }
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::vector<float> values;
};

} // namespace VXCommDeviceFramework::test
