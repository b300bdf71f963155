/*
 * Marks the clean exit on the given analytics, or through the overload without an argument when
 * the pointer is null.
 */
#include "Shell/ApplicationLifecycle.h"

#include "Analytics/ManagerAnalytics.h"

namespace VexloShell {

void ApplicationLifecycle::applicationWillTerminate(VexloAnalytics::AnalyticsInstance* analytics)
{
    if (analytics) {
        VexloAnalytics::ManagerAnalytics::markCleanExit(*analytics);
    } else {
        VexloAnalytics::ManagerAnalytics::markCleanExit();
    }
}

} // namespace VexloShell
