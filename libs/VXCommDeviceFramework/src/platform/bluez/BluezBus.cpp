/*
 * Runs the event loop of one system bus connection on its own thread. Other threads queue tasks
 * and write to an event descriptor, which ends the loop's poll so that the tasks run between
 * rounds of bus handling. A bus from open() is idle until start(), and shutdown() raises a stop
 * flag that the loop, the queue and any later start() respect.
 */
#include "BluezBus.h"

#include <cerrno>
#include <cstdint>
#include <exception>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <sdbus-c++/sdbus-c++.h>

#include "CommsLog.h"

namespace VXCommDeviceFramework {

std::shared_ptr<BluezBus> BluezBus::open()
{
    std::unique_ptr<sdbus::IConnection> connection;
    try {
        connection = sdbus::createSystemBusConnection();
    } catch (const sdbus::Error& error) {
        logWarning("BlueZ: no system bus ({})", error.getMessage());
        return nullptr;
    }
    // Non-blocking, so that reading a counter that is still zero returns at once instead of
    // stalling the loop.
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        logWarning("BlueZ: no event descriptor (errno {})", errno);
        return nullptr;
    }
    return std::shared_ptr<BluezBus>(new BluezBus(std::move(connection), wakeFd));
}

BluezBus::BluezBus(std::unique_ptr<sdbus::IConnection> connection, int wakeFd)
    : m_connection(std::move(connection)), m_wakeFd(wakeFd)
{}

BluezBus::~BluezBus()
{
    // The thread holds the bus while it runs, so by now it has ended or never started. Bus objects
    // go before their connection.
    m_kept.clear();
    m_connection.reset();
    ::close(m_wakeFd);
}

void BluezBus::start()
{
    std::lock_guard guard(m_mutex);
    // A second start, or one after shutdown, does nothing.
    if (m_thread.joinable() || m_stop.load()) {
        return;
    }
    m_thread = std::thread([self = shared_from_this()] { self->run(); });
}

void BluezBus::post(Task task)
{
    {
        std::lock_guard guard(m_mutex);
        if (m_stop.load()) {
            return;
        }
        m_tasks.push_back(std::move(task));
    }
    wake();
}

void BluezBus::shutdown()
{
    std::thread thread;
    // Emptied into a local and destroyed on return, outside the mutex, because dropping a task
    // also destroys whatever it captured.
    std::deque<Task> dropped;
    {
        std::lock_guard guard(m_mutex);
        m_stop.store(true);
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

void BluezBus::keep(std::shared_ptr<void> object)
{
    std::lock_guard guard(m_mutex);
    m_kept.push_back(std::move(object));
}

bool BluezBus::isLoopThread() const
{
    return m_loopId.load() == std::this_thread::get_id();
}

void BluezBus::wake() const
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
}

void BluezBus::runTasks()
{
    // The counter is reset before the queue is drained. A task posted during the drain raises it
    // again, so the next poll returns at once and no task is left waiting.
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(m_wakeFd, &count, sizeof count);
    for (;;) {
        Task task;
        {
            std::lock_guard guard(m_mutex);
            if (m_tasks.empty() || m_stop.load()) {
                return;
            }
            // Taken out under the lock but run without it, so a task may itself post.
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        try {
            task();
        } catch (const std::exception& error) {
            logError("BlueZ task failed: {}", error.what());
        }
    }
}

void BluezBus::run()
{
    m_loopId.store(std::this_thread::get_id());
    bool broken = false; // the bus went away: only tasks are run from then on
    while (!m_stop.load()) {
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {-1, 0, 0}};
        int timeout = -1;
        if (!broken) {
            try {
                // Everything the bus has read is handled before the next wait.
                while (!m_stop.load() && m_connection->processPendingRequest()) {
                }
                const auto data = m_connection->getEventLoopPollData();
                fds[1] = {data.fd, data.events, 0};
                // sdbus-c++ has deadlines of its own, such as those of pending calls, so the wait
                // lasts no longer than it asks for.
                timeout = data.getPollTimeout();
            } catch (const sdbus::Error& error) {
                logError("BlueZ: system bus connection lost ({})", error.getMessage());
                broken = true;
                continue;
            } catch (const std::exception& error) {
                logError("BlueZ: {}", error.what()); // a callback's failure is its own
                continue;
            }
        }
        if (m_stop.load()) {
            break;
        }
        // Once the bus is lost only the wake descriptor is watched, without a time limit. An
        // interrupted poll is no failure: no descriptor is marked ready and the loop goes round
        // again.
        if (::poll(fds, broken ? 1 : 2, timeout) < 0 && errno != EINTR) {
            logError("BlueZ: poll failed (errno {})", errno);
            break;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            runTasks();
        }
    }
    std::lock_guard guard(m_mutex);
    m_tasks.clear();
}

} // namespace VXCommDeviceFramework
