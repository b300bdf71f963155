/*
 * Runs one D-Bus connection on a dedicated thread whose loop sleeps in poll on the bus's
 * descriptor and on an eventfd that wakes it for new work. Other threads put tasks in a
 * mutex-guarded queue. A call made from a task is kept in m_calls under a fresh id, and `finish`
 * removes it at its first outcome: the reply, the time limit or a lost connection. The proxies,
 * matches and calls have no lock, so they must stay on the bus thread.
 */
#include "SystemBus.h"

#include <cerrno>
#include <chrono>
#include <exception>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "LogCentral/Logger.h"

namespace VexloKeychain::detail {

namespace {

constexpr std::string_view logIdentifier = "VexloKeychain";
constexpr const char* timeoutName = "org.freedesktop.DBus.Error.Timeout";
constexpr const char* noServerName = "org.freedesktop.DBus.Error.NoServer";
// Added to a call's limit to form the bus's own timeout: a limit of 5 s gives the bus 30 s, or
// 30,000,000 microseconds.
constexpr auto backstop = std::chrono::seconds(25);

void logLine(const std::string& line)
{
    LogCentral::Logger::debug(line, __FILE__, "SystemBus", logIdentifier);
}

} // namespace

std::shared_ptr<SystemBus> SystemBus::open(Dispatch::Scheduler& clock)
{
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::shared_ptr<SystemBus> bus(new SystemBus(clock, wakeFd));
    if (wakeFd < 0) {
        logLine("no event descriptor for the system bus (errno " + std::to_string(errno) + ")");
        return bus; // no thread: every task is dropped, as after a shutdown
    }
    std::lock_guard guard(bus->m_mutex);
    // The captured pointer keeps the bus alive until `run` returns, so letting go of the caller's
    // pointer does not end the thread; `shutdown` or a failed poll does.
    bus->m_thread = std::thread([self = bus] { self->run(); });
    return bus;
}

SystemBus::SystemBus(Dispatch::Scheduler& clock, int wakeFd) : m_clock(clock), m_wakeFd(wakeFd)
{
    m_stop.store(wakeFd < 0);
}

SystemBus::~SystemBus()
{
    // The thread holds the bus while it runs, so by now it has ended (and cleared what it used)
    // or never started.
    if (m_thread.joinable()) {
        // Destroying a joinable std::thread terminates the process, and joining could mean waiting
        // for itself, since the last reference may be the thread's own.
        m_thread.detach(); // it ended on its own; nothing is left to join for
    }
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
    }
}

void SystemBus::post(Task task)
{
    {
        std::lock_guard guard(m_mutex);
        // Checked under the mutex that `shutdown` holds while it empties the queue, so no task can
        // slip in afterwards.
        if (m_stop.load()) {
            return;
        }
        m_tasks.push_back(std::move(task));
    }
    wake();
}

void SystemBus::shutdown()
{
    std::thread thread;
    // Declared outside the locked block so that the tasks are destroyed after the mutex is
    // released; a destructor among their captures could call `post`.
    std::deque<Task> dropped;
    {
        std::lock_guard guard(m_mutex);
        m_stop.store(true);
        // Moving the thread out leaves it to one caller to join; a second `shutdown` finds nothing
        // joinable and returns at once, perhaps before the thread has ended.
        thread = std::move(m_thread);
        dropped.swap(m_tasks);
    }
    wake();
    if (!thread.joinable()) {
        return;
    }
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach(); // the loop sees the flag once the current callback returns
    } else {
        thread.join();
    }
}

bool SystemBus::isBusThread() const
{
    return m_loopId.load() == std::this_thread::get_id();
}

void SystemBus::wake() const
{
    if (m_wakeFd < 0) {
        return;
    }
    const std::uint64_t one = 1;
    // Writes add up in the eventfd's counter. Should it be full, the write fails without blocking,
    // but the descriptor is readable then and the loop wakes all the same.
    [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
}

sdbus::IProxy& SystemBus::proxy(const std::string& service, const std::string& path)
{
    // If creating the proxy throws, the empty slot stays in the map and the next call tries again.
    auto& slot = m_proxies[{service, path}];
    if (!slot) {
        slot = sdbus::createProxy(*m_connection, service, path);
    }
    return *slot;
}

void SystemBus::call(const std::string& service, const std::string& path, const std::string& interface,
                     const std::string& method, const Arguments& arguments, Dispatch::Duration limit, Reply done)
{
    if (!m_connection) {
        const sdbus::Error none(noServerName, "no system bus");
        // Here `done` runs before `call` returns, so the caller's state must be ready for it
        // beforehand.
        done(nullptr, &none);
        return;
    }
    const auto id = ++m_nextCall;
    try {
        auto& target = proxy(service, path);
        auto message = target.createMethodCall(interface, method);
        if (arguments) {
            arguments(message);
        }
        // The limit runs on the clock (the main queue's, virtual in tests); the bus's own timeout
        // only backs it up, should that clock stop.
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(limit + backstop).count();
        // The reply and limit callbacks hold the bus weakly and carry just the id, so neither
        // keeps the bus alive, and a late one finds no entry in `finish`.
        auto pending = target.callMethod(
            message,
            [weak = weak_from_this(), id](sdbus::MethodReply& reply, const sdbus::Error* error) {
                if (auto self = weak.lock()) {
                    self->finish(id, error == nullptr ? &reply : nullptr, error);
                }
            },
            static_cast<std::uint64_t>(micros));
        auto token = m_clock.schedule(limit, [weak = weak_from_this(), id] {
            if (auto self = weak.lock()) {
                // Posting moves the timeout to the bus thread, where m_calls belongs. Even a limit
                // that passes at once cannot reach `finish` before the entry is stored below,
                // because this call still occupies that thread.
                self->post([self, id] {
                    const sdbus::Error late(timeoutName, "no answer within the time limit");
                    self->finish(id, nullptr, &late);
                });
            }
        });
        m_calls.emplace(id, Call{std::move(pending), std::move(token), std::move(done)});
    } catch (const sdbus::Error& error) {
        done(nullptr, &error);
    }
}

void SystemBus::finish(std::uint64_t id, sdbus::MethodReply* reply, const sdbus::Error* error)
{
    auto found = m_calls.find(id);
    if (found == m_calls.end()) {
        return; // answered already, or past its limit
    }
    // Taken out of the map before `done` runs, because `done` may start another call and change
    // the map.
    auto call = std::move(found->second);
    m_calls.erase(found);
    call.limit.cancel();
    if (reply == nullptr) {
        call.pending.cancel();
    }
    // Reading a value of the wrong type from a reply throws; uncaught, it could leave `run` and
    // end the process.
    try {
        call.done(reply, error);
    } catch (const std::exception& failure) {
        logLine(std::string("a malformed answer was ignored: ") + failure.what());
    }
}

bool SystemBus::onSignal(const std::string& rule, std::function<void(sdbus::Message&)> handler)
{
    if (!m_connection) {
        return false;
    }
    try {
        // A match lasts as long as its slot, so m_matches holds it until the connection goes.
        m_matches.push_back(m_connection->addMatch(rule, [handler = std::move(handler)](sdbus::Message& message) {
            try {
                handler(message);
            } catch (const std::exception& failure) {
                logLine(std::string("a malformed signal was ignored: ") + failure.what());
            }
        }));
        return true;
    } catch (const sdbus::Error& error) {
        logLine("a signal cannot be followed: " + error.getMessage());
        return false;
    }
}

std::string SystemBus::uniqueName() const
{
    return m_connection ? m_connection->getUniqueName() : std::string();
}

void SystemBus::runTasks()
{
    std::uint64_t count = 0;
    // One read resets the counter, whether one post or three raised it. It comes before the queue
    // is emptied, so a post made meanwhile wakes the next poll.
    [[maybe_unused]] const auto read = ::read(m_wakeFd, &count, sizeof count);
    for (;;) {
        Task task;
        {
            std::lock_guard guard(m_mutex);
            if (m_tasks.empty() || m_stop.load()) {
                return;
            }
            // Taken out under the lock but run without it, so a task may itself call `post`.
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        try {
            task();
        } catch (const std::exception& error) {
            logLine(std::string("a bus task failed: ") + error.what());
        }
    }
}

void SystemBus::run()
{
    m_loopId.store(std::this_thread::get_id());
    try {
        m_connection = sdbus::createSystemBusConnection();
    } catch (const sdbus::Error& error) {
        // The loop goes on without a connection, so that posted tasks still run and their calls
        // get the error.
        logLine("no system bus: " + error.getMessage());
    }
    while (!m_stop.load()) {
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {-1, 0, 0}};
        int timeout = -1;
        if (m_connection) {
            try {
                // The flag is checked between messages, so a callback that calls `shutdown` is the
                // last one handled.
                while (!m_stop.load() && m_connection->processPendingRequest()) {
                }
                // Asked for again each round, since processing can change the events to wait for
                // and the nearest timeout.
                const auto data = m_connection->getEventLoopPollData();
                fds[1] = {data.fd, data.events, 0};
                timeout = data.getPollTimeout();
            } catch (const sdbus::Error& error) {
                // The bus went away: calls from now on fail at once.
                logLine("the system bus connection was lost: " + error.getMessage());
                // The ids are copied first because `finish` erases from m_calls while this walks
                // through them.
                std::vector<std::uint64_t> pending;
                for (const auto& [id, call] : m_calls) {
                    pending.push_back(id);
                }
                for (const auto id : pending) {
                    finish(id, nullptr, &error);
                }
                m_matches.clear();
                m_proxies.clear();
                m_connection.reset();
                continue;
            }
        }
        if (m_stop.load()) {
            break;
        }
        // A signal that interrupts poll is no failure: the loop simply goes round again.
        if (::poll(fds, m_connection ? 2 : 1, timeout) < 0 && errno != EINTR) {
            logLine("poll failed (errno " + std::to_string(errno) + ")");
            break;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            runTasks();
        }
    }
    // What the calls and tasks hold (their owners' state among it) goes on this thread, before
    // the connection.
    for (auto& [id, call] : m_calls) {
        call.limit.cancel();
    }
    m_calls.clear();
    m_matches.clear();
    m_proxies.clear();
    m_connection.reset();
    std::deque<Task> dropped;
    {
        std::lock_guard guard(m_mutex);
        // Also covers the exit after a failed poll, where nobody called `shutdown`: later posts
        // are dropped instead of queuing for a thread that has ended.
        m_stop.store(true);
        dropped.swap(m_tasks);
    }
}

} // namespace VexloKeychain::detail
