/*
 * Runs the sleep controller against a screen saver that the test itself serves on the session bus,
 * then against a bus address nobody listens on. The service's handlers run on the connection's
 * event loop thread and log each call as text under a mutex; the test thread waits on a condition
 * variable until enough calls are logged. The service is built before the controller and outlives
 * it, so the release sent on the controller's destruction still finds a receiver.
 */
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include "TestSupport/Await.h"
#include "Workout/SleepController.h"

namespace VexloWorkout {
namespace {

constexpr const char* screenSaverInterface = "org.freedesktop.ScreenSaver";

/// The session's screen saver, served by this test on the session bus (dbus-run-session).
class ScreenSaverService {
public:
    ScreenSaverService()
        : m_connection(sdbus::createSessionBusConnection("org.freedesktop.ScreenSaver")),
          m_object(sdbus::createObject(*m_connection, "/org/freedesktop/ScreenSaver"))
    {
        // Both methods are registered and published by finishRegistration before the event loop
        // starts, so the first call to arrive finds them.
        m_object->registerMethod("Inhibit")
            .onInterface(screenSaverInterface)
            .implementedAs([this](const std::string& application, const std::string& reason) {
                std::lock_guard lock(m_mutex);
                calls.push_back("Inhibit " + application + " " + reason);
                m_changed.notify_all();
                // The first inhibit gets cookie 42 and the next 43, which lets the log show which
                // inhibit each UnInhibit releases.
                return m_nextCookie++;
            });
        m_object->registerMethod("UnInhibit")
            .onInterface(screenSaverInterface)
            .implementedAs([this](std::uint32_t cookie) {
                std::lock_guard lock(m_mutex);
                calls.push_back("UnInhibit " + std::to_string(cookie));
                m_changed.notify_all();
            });
        m_object->finishRegistration();
        m_connection->enterEventLoopAsync();
    }
    // Stops the event loop thread first, because the handlers use this object's mutex and log.
    ~ScreenSaverService() { m_connection->leaveEventLoop(); }

    /// Waits until `count` calls have arrived; the calls so far.
    std::vector<std::string> waitFor(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        // On a timeout the calls logged so far are returned, so the caller's comparison fails with
        // the partial list and the test does not hang.
        m_changed.wait_for(lock, TestSupport::kEventBound, [&] { return calls.size() >= count; });
        return calls;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> calls;
    std::uint32_t m_nextCookie = 42;
    // Declared before the object, which is built on this connection and so has to be destroyed
    // first.
    std::unique_ptr<sdbus::IConnection> m_connection;
    std::unique_ptr<sdbus::IObject> m_object;
};

// A variable that is unset and one that is set but empty both count as no bus.
bool hasSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address != nullptr && *address != '\0';
}

TEST(SleepControllerTest, HoldsOneInhibitAndReleasesIt)
{
    if (!hasSessionBus()) {
        GTEST_SKIP() << "needs a session bus (run under dbus-run-session, as scripts/test does)";
    }
    ScreenSaverService screenSaver;
    {
        SleepController controller(DisplaySleepInhibitor::makeScreenSaver("VexloDezedoz"));
        controller.disable(SleepController::rideReason);
        // The repeated disable sends no second Inhibit, and the repeated enable below sends no
        // second UnInhibit: six calls, counting the destruction, leave four entries in the log.
        controller.disable(SleepController::rideReason);
        EXPECT_TRUE(controller.sleepDisabled());
        controller.enable();
        EXPECT_FALSE(controller.sleepDisabled());
        controller.enable();
        // Destroying the controller after a new disable releases that inhibit too.
        controller.disable(SleepController::rideReason);
    }
    EXPECT_EQ(screenSaver.waitFor(4),
              (std::vector<std::string>{"Inhibit VexloDezedoz Disabling Screen Sleep", "UnInhibit 42",
                                        "Inhibit VexloDezedoz Disabling Screen Sleep", "UnInhibit 43"}));
}

TEST(SleepControllerTest, WithoutABusEveryCallIsALoggedNoOp)
{
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied because the setenv below may invalidate the pointer that getenv returned.
    const std::string previous = saved ? saved : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vexlo-no-bus", 1);
    {
        SleepController controller(DisplaySleepInhibitor::makeScreenSaver("VexloDezedoz"));
        controller.disable(SleepController::rideReason);
        controller.enable();
        controller.disable(SleepController::rideReason);
    } // the destructor waits for the queue: nothing hangs, nothing throws
    // A variable that was not set before is removed again, not left empty, so later tests see the
    // environment they started with.
    if (saved) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", previous.c_str(), 1);
    } else {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    SUCCEED();
}

} // namespace
} // namespace VexloWorkout
