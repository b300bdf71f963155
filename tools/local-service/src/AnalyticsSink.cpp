/*
 * Collects analytics items in memory for later inspection, with one mutex guarding both lists.
 */
#include "AnalyticsSink.h"

namespace LocalService {

void AnalyticsSink::addEvents(const nlohmann::json& events)
{
    // Held for the whole batch, so batches from parallel requests do not interleave.
    std::lock_guard lock(m_mutex);
    for (const auto& event : events)
        m_events.push_back(event);
}

void AnalyticsSink::addPeople(const nlohmann::json& updates)
{
    std::lock_guard lock(m_mutex);
    for (const auto& update : updates)
        m_people.push_back(update);
}

void AnalyticsSink::clear()
{
    std::lock_guard lock(m_mutex);
    m_events.clear();
    m_people.clear();
}

nlohmann::json AnalyticsSink::toJson() const
{
    // Both lists are copied under one lock, giving a consistent snapshot.
    std::lock_guard lock(m_mutex);
    return {{"events", m_events}, {"people", m_people}};
}

} // namespace LocalService
