#pragma once

#include <memory>
#include <string>

namespace VexloWorkout {

/// Keeps the display awake: the session's screen saver is asked to hold off while an inhibit is
/// held. Calls return at once; the work is done off the caller's thread, in call order.
/// `inhibit` while one is held does nothing; one that failed is tried again by the next call.
/// Thread contract: any thread.
class DisplaySleepInhibitor {
public:
    virtual ~DisplaySleepInhibitor() = default;
    virtual void inhibit(const std::string& reason) = 0;
    virtual void uninhibit() = 0;

    /// org.freedesktop.ScreenSaver on the session bus; without a bus or the service, each call
    /// is logged and does nothing.
    [[nodiscard]] static std::shared_ptr<DisplaySleepInhibitor> makeScreenSaver(std::string applicationName);

protected:
    DisplaySleepInhibitor() = default;
    DisplaySleepInhibitor(const DisplaySleepInhibitor&) = default;
    DisplaySleepInhibitor& operator=(const DisplaySleepInhibitor&) = default;
};

} // namespace VexloWorkout
