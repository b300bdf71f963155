#pragma once

#include <functional>

namespace VexloDomain {

/// One state of the machine's network path.
struct NetworkPath {
    enum class UnsatisfiedReason { notAvailable, cellularDenied, wifiDenied, localNetworkDenied, other };

    bool satisfied = true;
    UnsatisfiedReason unsatisfiedReason = UnsatisfiedReason::notAvailable;
};

/// Where path updates come from. The program's layer implements it over QNetworkInformation
/// (reachable when no backend loads); tests script it; `AlwaysReachablePath` stands in
/// elsewhere. Thread contract: start once; updates may arrive on any thread.
class NetworkPathSource {
public:
    virtual ~NetworkPathSource() = default;
    /// Begins delivering updates to `handler`, the current path first.
    virtual void start(std::function<void(const NetworkPath&)> handler) = 0;
};

/// A path that is always usable (no platform backend, as on CI). Thread contract: any thread.
class AlwaysReachablePath final : public NetworkPathSource {
public:
    void start(std::function<void(const NetworkPath&)> handler) override { handler(NetworkPath{}); }
};

} // namespace VexloDomain
