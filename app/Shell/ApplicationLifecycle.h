#pragma once

namespace VexloAnalytics {
class AnalyticsInstance;
}

namespace VexloShell {

/// What the shell does when the program ends on the rider's request (the window closed, Quit).
/// Thread contract: the main thread.
class ApplicationLifecycle {
public:
    /// The quit path: marks this run as ended cleanly for the next start's analytics (only a
    /// run that does not come here counts as a crash). Null: the process's analytics.
    static void applicationWillTerminate(VexloAnalytics::AnalyticsInstance* analytics = nullptr);
};

} // namespace VexloShell
