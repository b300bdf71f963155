#include "Domain/CombinedNetworkPath.h"

#include <algorithm>
#include <utility>

namespace VexloDomain {

CombinedNetworkPath::CombinedNetworkPath(std::vector<std::unique_ptr<NetworkPathSource>> sources)
    : m_sources(std::move(sources)), m_latest(m_sources.size())
{}

void CombinedNetworkPath::start(std::function<void(const NetworkPath&)> handler)
{
    {
        const std::scoped_lock lock(m_mutex);
        m_handler = std::move(handler);
    }
    for (std::size_t index = 0; index < m_sources.size(); ++index) {
        m_sources[index]->start([this, index](const NetworkPath& path) { report(index, path); });
    }
}

void CombinedNetworkPath::report(std::size_t source, const NetworkPath& path)
{
    // Held while the handler runs so that two sources' reports reach it in the order they were
    // combined, never a stale combination after a newer one.
    const std::scoped_lock lock(m_mutex);
    m_latest[source] = path;
    const auto refusing = std::ranges::find_if(m_latest, [](const NetworkPath& each) { return !each.satisfied; });
    const NetworkPath combined = refusing == m_latest.end() ? NetworkPath{} : *refusing;
    if (m_handler) {
        m_handler(combined);
    }
}

} // namespace VexloDomain
