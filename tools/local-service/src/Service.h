#pragma once

#include <expected>
#include <memory>
#include <string>

#include "ServiceConfig.h"

namespace LocalService {

class GuardedServer;
class StopSignal;
struct ServiceState;

/// The whole local service: it binds its port, loads the fixtures, makes its signing key (and
/// writes the public key file), prepares the media and registers every route. `run` serves until
/// `stop`, which may be called from any thread (a signal watcher, a test's teardown).
class Service {
public:
    static std::expected<std::unique_ptr<Service>, std::string> create(ServiceConfig config);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    /// Blocks, serving requests, until `stop`.
    void run();
    /// Ends every wait and connection; `run` returns soon after, whatever the clients do.
    void stop();
    /// True once `run` is serving.
    bool isRunning() const;

    int port() const { return m_port; }
    /// http://host:port, or the configured public URL; no trailing slash.
    const std::string& baseUrl() const;
    ServiceState& state() { return *m_state; }

private:
    Service() = default;

    std::unique_ptr<StopSignal> m_stop;
    std::unique_ptr<GuardedServer> m_server;
    std::unique_ptr<ServiceState> m_state;
    int m_port = 0;
};

} // namespace LocalService
