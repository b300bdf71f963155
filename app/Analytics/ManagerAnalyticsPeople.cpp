// The rider's people profile: identified at sign-in, reset at sign-out.
#include "Analytics/AnalyticsInstance.h"
#include "Analytics/ManagerAnalytics.h"
#include "Analytics/PeopleConstants.h"
#include "Analytics/UuidText.h"
#include "VexloContainer/User.h"

namespace VexloAnalytics {

// Identifies first and sets the properties afterwards, so they reach each back end once it knows
// the rider.
void ManagerAnalytics::setupPeople(const VexloContainer::User& user, AnalyticsInstance& instance)
{
    const auto fail = [](ErrorManagerAnalytics error) { logError(error, __FILE__, "setupPeople(user:)"); };
    auto manager = instance.getInstance();
    if (!manager) {
        fail(manager.error());
        return;
    }
    (*manager)->identify(lowercasedText(user.uuid()));
    // The record is read here on the calling thread, not on the executor; only the resulting
    // values are queued.
    for (const auto& [name, value] : peopleProperties(user, instance.now())) {
        // Overwrites, so a repeated sign-in replaces earlier values. The dispatcher reports
        // success once the value is queued, so a back end's failure does not stop the loop.
        if (auto set = (*manager)->setPeopleProperty(name, value, true); !set) {
            fail(set.error());
            return;
        }
    }
}

void ManagerAnalytics::setupPeople(const VexloContainer::User& user)
{
    setupPeople(user, AnalyticsInstance::process());
}

// Resets the back ends; super properties registered on the dispatcher stay.
void ManagerAnalytics::logout(AnalyticsInstance& instance)
{
    auto manager = instance.getInstance();
    if (!manager) {
        logError(manager.error(), __FILE__, "logout()");
        return;
    }
    (*manager)->reset();
}

void ManagerAnalytics::logout()
{
    logout(AnalyticsInstance::process());
}

} // namespace VexloAnalytics
