#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Analytics/AnalyticsValue.h"

namespace VexloAnalytics {

class AnalyticsInstance;
class ManagerAnalytics;

/// The program's entry to analytics: screen views ("SHOW_" and the screen's name, timed until
/// the next screen view), super properties that come and go, clearing timed events. Made once
/// by the application context. When analytics cannot start (no project token or service address
/// in the deployment) the service exists without a module and does nothing: the program runs on.
/// Thread contract: the main thread; it never waits for the analytics service.
class ManagerAnalyticsService {
public:
    struct Constants {
        static constexpr const char* show = "SHOW_";
        struct ScreenNames {
            static constexpr const char* dashboard = "DASHBOARD";
            static constexpr const char* classList = "CLASS_LIST";
            static constexpr const char* classDetails = "CLASS_DETAILS";
            static constexpr const char* activityHistory = "ACTIVITY_HISTORY";
            static constexpr const char* activityDetails = "ACTIVITY_DETAILS";
            static constexpr const char* inGame = "IN_GAME_DEZEDOZ";
            static constexpr const char* pairing = "PAIRING";
        };
        /// Where a class detail was opened from: "CONTEXT" and its values.
        struct ClassDetails {
            static constexpr const char* context = "CONTEXT";
            static constexpr const char* classList = "CLASS_LIST";
            static constexpr const char* dashboardFeatured = "DASHBOARD_FEATURED";
            static constexpr const char* dashboardSuggestionOfTheDay = "DASHBOARD_SUGG_DAY";
            static constexpr const char* carouselInstructor = "CAROUSEL_INSTRUCTOR";
        };
        /// Where an activity detail was opened from: "CONTEXT" and its values.
        struct ActivityDetails {
            static constexpr const char* context = "CONTEXT";
            static constexpr const char* history = "HISTORY";
            static constexpr const char* dashboardLastActivities = "DASHBOARD_LAST_ACTIVITIES";
            static constexpr const char* activitySummary = "ACTIVITY_SUMMARY";
        };
    };

    /// Starts analytics (ManagerAnalytics::setup) and takes the shared dispatcher, if there is one.
    explicit ManagerAnalyticsService(AnalyticsInstance& instance);
    ManagerAnalyticsService();
    virtual ~ManagerAnalyticsService();
    ManagerAnalyticsService(const ManagerAnalyticsService&) = delete;
    ManagerAnalyticsService& operator=(const ManagerAnalyticsService&) = delete;

    /// The module's dispatcher; null when analytics are off.
    [[nodiscard]] virtual std::shared_ptr<ManagerAnalytics> manager() const;
    virtual void registerSuperproperty(const AnalyticsProperties& properties);
    virtual void unregisterSuperproperty(const std::string& name);
    void clearTimedEvents();

    /// Clears the timed events, sends "SHOW_<name>" with `properties`, then starts timing it.
    void show(const std::string& name, const std::optional<AnalyticsProperties>& properties = std::nullopt);
    void showDashboard();
    void showClassList();
    void showClassDetails(const AnalyticsProperties& properties);
    void showActivityHistory();
    void showActivityDetails(const AnalyticsProperties& properties);
    void showInGame(const AnalyticsProperties& properties);
    void showPairing();

    /// A context dictionary: "CONTEXT" set to `place`.
    static AnalyticsProperties context(const char* place);

private:
    std::shared_ptr<ManagerAnalytics> m_manager;
};

} // namespace VexloAnalytics
