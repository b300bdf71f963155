#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

#include "Dispatch/Scheduler.h"

namespace VexloKeychain::detail {

/// The system bus as the device owner's authentication speaks it: one connection, opened on a
/// thread of its own, and that thread for every call, reply and signal; other threads hand it
/// work through `post`. Each call has a time limit on `clock`: the answer or the limit, whichever
/// comes first, is its one outcome. The connection comes from DBUS_SYSTEM_BUS_ADDRESS when it is
/// set, else from the system bus's standard socket; without one every call fails at once.
/// Thread contract: `open`, `post`, `shutdown` and `isBusThread` from any thread; the rest on the
/// bus thread.
class SystemBus : public std::enable_shared_from_this<SystemBus> {
public:
    using Task = std::function<void()>;
    /// The reply, or the error (the bus's own, a timeout of the limit, no bus).
    using Reply = std::function<void(sdbus::MethodReply*, const sdbus::Error*)>;
    using Arguments = std::function<void(sdbus::MethodCall&)>;

    /// A bus thread that is connecting; `clock` must outlive it.
    [[nodiscard]] static std::shared_ptr<SystemBus> open(Dispatch::Scheduler& clock);
    ~SystemBus();
    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;

    /// Runs `task` on the bus thread, in order, once the connection is made or failed; dropped
    /// once the thread has stopped.
    void post(Task task);
    /// Ends the thread: joins it, or, called from the thread itself, lets it end after the
    /// current callback. Pending tasks and calls never run.
    void shutdown();
    [[nodiscard]] bool isBusThread() const;

    /// Calls `method` on `service`'s object at `path`.
    void call(const std::string& service, const std::string& path, const std::string& interface,
              const std::string& method, const Arguments& arguments, Dispatch::Duration limit, Reply done);
    /// Runs `handler` for every signal `rule` matches while the bus runs; false without a bus.
    bool onSignal(const std::string& rule, std::function<void(sdbus::Message&)> handler);
    /// This connection's unique name ("" without a bus).
    [[nodiscard]] std::string uniqueName() const;

private:
    struct Call {
        sdbus::PendingAsyncCall pending;
        Dispatch::CancellationToken limit;
        Reply done;
    };

    SystemBus(Dispatch::Scheduler& clock, int wakeFd);
    void run();
    void wake() const;
    void runTasks();
    void finish(std::uint64_t id, sdbus::MethodReply* reply, const sdbus::Error* error);
    sdbus::IProxy& proxy(const std::string& service, const std::string& path);

    Dispatch::Scheduler& m_clock;
    const int m_wakeFd;
    std::mutex m_mutex; // guards the tasks and the thread object
    std::deque<Task> m_tasks;
    std::atomic<bool> m_stop{false};
    std::atomic<std::thread::id> m_loopId{};
    std::thread m_thread;
    // Bus thread only; the objects go before their connection.
    std::unique_ptr<sdbus::IConnection> m_connection;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<sdbus::IProxy>> m_proxies;
    std::vector<sdbus::Slot> m_matches;
    std::map<std::uint64_t, Call> m_calls;
    std::uint64_t m_nextCall = 0;
};

} // namespace VexloKeychain::detail
