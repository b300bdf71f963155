#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// What the machine knows of its network route.
enum class NetworkStatus { unknown, reachable, unreachable };

/// Tells whether the machine has a network route. The client refuses requests (with
/// `ClientError::noReachability`) only when the status is `unreachable`: an unknown status
/// counts as reachable, so requests work where no network manager runs, and requests to the
/// loopback interface are always sent. Thread contract: `status` may be called from any thread.
class VEXLOHTTPFETCHER_EXPORT Reachability {
public:
    virtual ~Reachability() = default;

    [[nodiscard]] virtual NetworkStatus status() const = 0;

protected:
    Reachability() = default;
    Reachability(const Reachability&) = default;
    Reachability& operator=(const Reachability&) = default;
};

/// Knows nothing: always `unknown` (the default of `Client`).
class VEXLOHTTPFETCHER_EXPORT UnknownReachability final : public Reachability {
public:
    [[nodiscard]] NetworkStatus status() const override { return NetworkStatus::unknown; }
};

/// A status set by its owner (a network monitor's callback, a test). Any thread.
class VEXLOHTTPFETCHER_EXPORT ManualReachability final : public Reachability {
public:
    explicit ManualReachability(NetworkStatus initial = NetworkStatus::unknown) : m_status(initial) {}

    void setStatus(NetworkStatus status) noexcept { m_status.store(status); }
    [[nodiscard]] NetworkStatus status() const override { return m_status.load(); }

private:
    std::atomic<NetworkStatus> m_status;
};

/// The machine's own view, probed at each call: reachable when it has a default route or a
/// network interface that is up and not loopback; unreachable when it has neither; unknown when
/// neither can be read (then requests go out, as for an unknown status).
/// Thread contract: `status` may be called from any thread.
class VEXLOHTTPFETCHER_EXPORT SystemReachability final : public Reachability {
public:
    /// One network interface as the system lists it.
    struct Interface {
        std::string name;
        bool up = false;
        bool loopback = false;
    };
    /// Where the probe looks; the defaults are the running system's.
    struct Sources {
        /// The kernel's IPv4 routing table.
        std::filesystem::path routeTable = "/proc/net/route";
        /// The interfaces; null: the system's list. An empty optional: it could not be read.
        std::function<std::optional<std::vector<Interface>>()> interfaces;
    };

    SystemReachability();
    explicit SystemReachability(Sources sources);

    [[nodiscard]] NetworkStatus status() const override;

private:
    Sources m_sources;
};

} // namespace VexloHttpFetcher
