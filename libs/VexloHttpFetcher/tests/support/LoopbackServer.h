#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace VexloHttpFetcher::testing {

/// A real HTTP server on 127.0.0.1 at a port the system picks, serving on its own thread for
/// the life of the object. Configure routes through `server()` before `start()`.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server();
    void start();
    [[nodiscard]] int port() const noexcept { return m_port; }
    /// "http://127.0.0.1:<port>"
    [[nodiscard]] std::string baseUrl() const;

    /// Handlers may wait here until the test lets them go (or the server stops).
    void waitForRelease();
    void release();

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_isReleased = false;
};

/// Accepts connections on 127.0.0.1 and closes each one as soon as the request has arrived,
/// without answering: a dropped connection.
class DroppingServer {
public:
    DroppingServer();
    ~DroppingServer();

    DroppingServer(const DroppingServer&) = delete;
    DroppingServer& operator=(const DroppingServer&) = delete;

    [[nodiscard]] std::string baseUrl() const;

private:
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

/// A loopback port on which nothing listens.
int closedLoopbackPort();

} // namespace VexloHttpFetcher::testing
