#pragma once

#include <memory>

#include "Domain/NetworkPathSource.h"
#include "Domain/NetworkStatus.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloDomain {

/// Publishes the connectivity for the no-connection overlay: each path update becomes a
/// `status` on the main queue (a denied local network counts as disconnected). Watching starts
/// with start() and lasts as long as the monitor.
/// Thread contract: main thread; held by shared_ptr (updates hold it weakly until they reach the
/// main queue).
class Monitor : public std::enable_shared_from_this<Monitor> {
public:
    Monitor(std::unique_ptr<NetworkPathSource> source, Dispatch::Scheduler& main);
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<NetworkStatus> status{objectWillChange, NetworkStatus::connected};

    void start();

    /// The status a path means.
    static NetworkStatus statusFor(const NetworkPath& path);

private:
    std::unique_ptr<NetworkPathSource> m_source;
    Dispatch::Scheduler& m_main;
};

} // namespace VexloDomain
