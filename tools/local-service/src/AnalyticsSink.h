#pragma once

#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

namespace LocalService {

/// The events and profile updates that reached the analytics endpoints, oldest first. Thread-safe.
class AnalyticsSink {
public:
    void addEvents(const nlohmann::json& events);
    void addPeople(const nlohmann::json& updates);
    void clear();
    /// {"events": [...], "people": [...]}
    nlohmann::json toJson() const;

private:
    mutable std::mutex m_mutex;
    std::vector<nlohmann::json> m_events;
    std::vector<nlohmann::json> m_people;
};

} // namespace LocalService
