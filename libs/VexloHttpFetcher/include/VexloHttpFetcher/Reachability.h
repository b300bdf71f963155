#pragma once

#include <atomic>

namespace VexloHttpFetcher {

/// What the machine knows of its network route.
enum class NetworkStatus { unknown, reachable, unreachable };

/// Tells whether the machine has a network route. The client refuses requests (with
/// `ClientError::noReachability`) only when the status is `unreachable`: an unknown status
/// counts as reachable, so requests work where no network manager runs, and requests to the
/// loopback interface are always sent. Thread contract: `status` may be called from any thread.
class Reachability {
public:
    virtual ~Reachability() = default;

    [[nodiscard]] virtual NetworkStatus status() const = 0;

protected:
    Reachability() = default;
    Reachability(const Reachability&) = default;
    Reachability& operator=(const Reachability&) = default;
};

/// Knows nothing: always `unknown` (the default of `Client`).
class UnknownReachability final : public Reachability {
public:
    [[nodiscard]] NetworkStatus status() const override { return NetworkStatus::unknown; }
};

/// A status set by its owner (a network monitor's callback, a test). Any thread.
class ManualReachability final : public Reachability {
public:
    explicit ManualReachability(NetworkStatus initial = NetworkStatus::unknown) : m_status(initial) {}

    void setStatus(NetworkStatus status) noexcept { m_status.store(status); }
    [[nodiscard]] NetworkStatus status() const override { return m_status.load(); }

private:
    std::atomic<NetworkStatus> m_status;
};

} // namespace VexloHttpFetcher
