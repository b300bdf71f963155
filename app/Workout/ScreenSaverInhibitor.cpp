/*
 * Asks the desktop session over D-Bus to keep the display awake, and later withdraws the request.
 * Calls from outside become jobs on one queue, where State turns them into Inhibit and UnInhibit.
 * The reply to Inhibit is a cookie that must be handed back to end the request; its presence also
 * marks that an inhibit is held. Failures are logged and not reported to the caller, so calling
 * inhibit again is the way to retry.
 */
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <sdbus-c++/sdbus-c++.h>

#include "Dispatch/DispatchQueue.h"
#include "LogCentral/Logger.h"
#include "Workout/DisplaySleepInhibitor.h"

namespace VexloWorkout {
namespace {

constexpr const char* service = "org.freedesktop.ScreenSaver";
constexpr const char* path = "/org/freedesktop/ScreenSaver";
constexpr const char* interface = "org.freedesktop.ScreenSaver";

void logFailure(const std::string& what)
{
    LogCentral::Logger::error([what] { return "Display sleep: " + what; }, __FILE__, "ScreenSaverInhibitor",
                              LogCentral::GenericLogIdentifier);
}

/// The D-Bus work runs on one serial queue, so calls never block the main thread and keep their
/// order; the cookie lives on that queue.
class ScreenSaverInhibitor final : public DisplaySleepInhibitor {
public:
    explicit ScreenSaverInhibitor(std::string applicationName)
        : m_state(std::make_shared<State>(std::move(applicationName)))
    {}
    ~ScreenSaverInhibitor() override
    {
        // A held inhibit is released before the program lets go of it.
        m_queue.sync([state = m_state] { state->release(); });
    }

    void inhibit(const std::string& reason) override
    {
        // The reason is captured by copy because the caller's string may be gone when the job
        // runs.
        m_queue.async([state = m_state, reason] { state->hold(reason); });
    }
    void uninhibit() override
    {
        m_queue.async([state = m_state] { state->release(); });
    }

private:
    struct State {
        explicit State(std::string name) : applicationName(std::move(name)) {}

        // Connects on first use and keeps the proxy. After a failure m_proxy stays empty, so the
        // next call tries the bus again; callers must handle null.
        sdbus::IProxy* proxy()
        {
            if (!m_proxy) {
                try {
                    m_connection = sdbus::createSessionBusConnection();
                    m_proxy = sdbus::createProxy(*m_connection, service, path);
                } catch (const sdbus::Error& error) {
                    logFailure("no session bus (" + error.getMessage() + "); the display may sleep");
                    m_connection.reset();
                    return nullptr;
                }
            }
            return m_proxy.get();
        }
        void hold(const std::string& reason)
        {
            // A second Inhibit would overwrite the cookie, and the first request could then no
            // longer be withdrawn.
            if (cookie) {
                return;
            }
            auto* screenSaver = proxy();
            if (!screenSaver) {
                return;
            }
            try {
                std::uint32_t value = 0;
                screenSaver->callMethod("Inhibit")
                    .onInterface(interface)
                    .withArguments(applicationName, reason)
                    .storeResultsTo(value);
                // Set only once the call has returned, so a throw leaves no cookie and the next
                // hold asks again.
                cookie = value;
            } catch (const sdbus::Error& error) {
                logFailure("Inhibit failed (" + error.getMessage() + ")");
            }
        }
        void release()
        {
            if (!cookie) {
                return;
            }
            const std::uint32_t value = *cookie;
            // Cleared before the call: a failed UnInhibit is not repeated, and the next hold makes
            // a new request.
            cookie.reset();
            if (auto* screenSaver = proxy()) {
                try {
                    // Without storeResultsTo, sdbus-c++ sends the call as the temporary is
                    // destroyed at the end of this statement, still inside the try.
                    screenSaver->callMethod("UnInhibit").onInterface(interface).withArguments(value);
                } catch (const sdbus::Error& error) {
                    logFailure("UnInhibit failed (" + error.getMessage() + ")");
                }
            }
        }

        std::string applicationName;
        std::optional<std::uint32_t> cookie;

    private:
        // Declared before the proxy, which uses it, so that the proxy is destroyed first.
        std::unique_ptr<sdbus::IConnection> m_connection;
        std::unique_ptr<sdbus::IProxy> m_proxy;
    };

    std::shared_ptr<State> m_state;
    Dispatch::DispatchQueue m_queue{"org.vexlo.workout.screensaver"};
};

} // namespace

std::shared_ptr<DisplaySleepInhibitor> DisplaySleepInhibitor::makeScreenSaver(std::string applicationName)
{
    return std::make_shared<ScreenSaverInhibitor>(std::move(applicationName));
}

} // namespace VexloWorkout
