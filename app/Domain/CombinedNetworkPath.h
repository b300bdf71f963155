#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Domain/NetworkPathSource.h"

namespace VexloDomain {

/// Several path sources read as one: the path is usable only while every source says so, and an
/// unusable path carries the reason of the first source (in the order given) that refuses it.
/// Until a source has reported, it counts as usable, so nothing is refused at start-up.
/// Thread contract: start once; each source may report on any thread; reports are serialised.
class CombinedNetworkPath final : public NetworkPathSource {
public:
    explicit CombinedNetworkPath(std::vector<std::unique_ptr<NetworkPathSource>> sources);

    void start(std::function<void(const NetworkPath&)> handler) override;

private:
    void report(std::size_t source, const NetworkPath& path);

    std::vector<std::unique_ptr<NetworkPathSource>> m_sources;
    std::mutex m_mutex;
    std::vector<NetworkPath> m_latest;
    std::function<void(const NetworkPath&)> m_handler;
};

} // namespace VexloDomain
