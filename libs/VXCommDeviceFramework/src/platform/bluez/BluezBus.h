#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdbus {
class IConnection;
}

namespace VXCommDeviceFramework {

/// One connection to the system bus and the one thread that uses it: the platform Bluetooth
/// queue of the BlueZ backend. Every bus call, signal and reply runs on that thread; other
/// threads hand it work through `post`. The connection comes from DBUS_SYSTEM_BUS_ADDRESS when it
/// is set, else from the system bus's standard socket.
/// Thread contract: `post`, `shutdown` and `isLoopThread` from any thread; `connection` only on
/// the loop thread (or before `start`).
class BluezBus : public std::enable_shared_from_this<BluezBus> {
public:
    using Task = std::function<void()>;

    /// A connected bus, not yet running; null (logged) when the system bus cannot be reached.
    [[nodiscard]] static std::shared_ptr<BluezBus> open();
    ~BluezBus();
    BluezBus(const BluezBus&) = delete;
    BluezBus& operator=(const BluezBus&) = delete;

    /// Starts the loop thread; it keeps the bus alive until it ends.
    void start();
    /// Runs `task` on the loop thread, in order; dropped once the loop has stopped.
    void post(Task task);
    /// Ends the loop: joins it, or, called from the loop thread itself, lets it end after the
    /// current callback. Pending tasks never run.
    void shutdown();
    [[nodiscard]] bool isLoopThread() const;
    [[nodiscard]] sdbus::IConnection& connection() { return *m_connection; }
    /// Keeps a bus object (proxy, match) until the connection closes: it may not outlive it, and
    /// its owner may go away inside one of its callbacks.
    void keep(std::shared_ptr<void> object);

private:
    BluezBus(std::unique_ptr<sdbus::IConnection> connection, int wakeFd);
    void run();
    void wake() const;
    void runTasks();

    std::unique_ptr<sdbus::IConnection> m_connection;
    const int m_wakeFd;
    std::mutex m_mutex; // guards the tasks and the thread object
    std::deque<Task> m_tasks;
    std::vector<std::shared_ptr<void>> m_kept;
    std::atomic<bool> m_stop{false};
    std::atomic<std::thread::id> m_loopId{};
    std::thread m_thread;
};

} // namespace VXCommDeviceFramework
