#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "Analytics/AnalyticsValue.h"
#include "Analytics/ErrorManagerAnalytics.h"
#include "Analytics/ManagerAnalyticsType.h"

namespace Dispatch {
class DispatchQueue;
}
namespace VexloContainer {
class User;
}

namespace VexloAnalytics {

class AnalyticsInstance;

/// The user-defaults key of the analytics project token.
enum class ConstantsAnalytics { MixPanelToken };
inline constexpr const char* rawValue(ConstantsAnalytics) noexcept
{
    return "TokenMixPanel";
}

/// The analytics module's dispatcher: keeps the super properties and hands every operation to
/// its back ends. Each operation returns at once; its work runs later on one serial executor,
/// which alone touches the back ends and the super properties, so operations reach the back
/// ends in the order they were called (a clearTimedEvents, track, time sequence stays in that
/// order) and a back end added before an operation always receives it. Super properties are
/// added to every tracked event (a super property wins over the event's own of the same name)
/// and never reach a back end otherwise. Failures inside the work are discarded.
/// Thread contract: every member may be called from any thread.
class ManagerAnalytics final : public ManagerAnalyticsType {
public:
    /// A dispatcher without back ends whose work runs on `executor`.
    explicit ManagerAnalytics(std::shared_ptr<Dispatch::DispatchQueue> executor);
    ~ManagerAnalytics() override;
    ManagerAnalytics(const ManagerAnalytics&) = delete;
    ManagerAnalytics& operator=(const ManagerAnalytics&) = delete;

    void identify(const std::string& userId) override;
    /// Fails at once with `emptyAlias` for an empty alias; nothing is sent then.
    std::expected<void, ErrorManagerAnalytics> createAlias(const std::string& alias,
                                                           const std::string& distinctId) override;
    /// Reads the event's name and properties now; an event without a name reaches nobody.
    std::expected<void, ErrorManagerAnalytics> track(const EventAnalytics& event) override;
    std::expected<void, ErrorManagerAnalytics> registerSuperProperties(const AnalyticsProperties& properties) override;
    void unregisterSuperProperty(const std::string& name) override;
    void time(const std::string& event) override;
    void clearTimedEvents() override;
    std::expected<void, ErrorManagerAnalytics> clearSuperProperties() override;
    void reset() override;
    void incrementPeopleProperty(const std::string& name, double by) override;
    std::expected<void, ErrorManagerAnalytics> setPeopleProperty(const std::string& name, const AnalyticsValue& value,
                                                                 bool overwrite) override;
    void flush() override;

    /// Appends a back end; every operation called after this reaches it.
    void add(std::shared_ptr<ManagerAnalyticsType> analytics);
    /// Sends the event "error" with the error's description; failures are discarded.
    void track(const std::string& errorDescription);
    /// Calls `completion` on the executor with the super properties as they are then.
    void currentSuperProperties(std::function<void(const AnalyticsProperties&)> completion) const;

    /// Registers "VEXLO_PRODUCT" = "VEXLO Dezedoz", then tracks "APP_RUN" with "LAST EXIT CODE"
    /// set to `lastExitCode`, the previous run's exit marker.
    std::expected<void, ErrorManagerAnalytics> registerBasicSuperProperties(const std::string& lastExitCode);

    // --- The program's shared dispatcher (of `AnalyticsInstance::process()` unless given) ---

    /// The shared dispatcher, made at the first call; the same failure for the whole run when
    /// it cannot be made (no project token or no service address: analytics are off).
    static std::expected<std::shared_ptr<ManagerAnalytics>, ErrorManagerAnalytics> getInstance();

    /// Starts analytics once per run: marks this run as not ended cleanly ("CRASH" under
    /// "LAST_EXIT_CODE") after reading the previous run's marker, makes the shared dispatcher,
    /// clears its super properties, registers the basic ones and sends "APP_RUN". A failure is
    /// logged; the program goes on without analytics.
    static void setup(AnalyticsInstance& instance);
    static void setup();
    /// Marks the run as ended cleanly ("OK" under "LAST_EXIT_CODE"); the shell calls it when the
    /// program quits normally, so the next "APP_RUN" reports a crash only after a crash.
    static void markCleanExit(AnalyticsInstance& instance);
    static void markCleanExit();
    /// Clears the shared dispatcher's timed events; a failure is logged.
    static void clearTimedEvents(AnalyticsInstance& instance);
    /// Identifies the signed-in rider and sets the people properties from the stored record
    /// (on the record's context queue), the rider's e-mail address as "$email" among them.
    static void setupPeople(const VexloContainer::User& user, AnalyticsInstance& instance);
    static void setupPeople(const VexloContainer::User& user);
    /// Forgets the identified rider (sign-out); a failure is logged.
    static void logout(AnalyticsInstance& instance);
    static void logout();

private:
    struct PropertiesAnalytics;
    void dispatch(std::function<void(PropertiesAnalytics&)> work) const;

    std::shared_ptr<Dispatch::DispatchQueue> m_executor;
    std::shared_ptr<PropertiesAnalytics> m_properties;
};

} // namespace VexloAnalytics
