#pragma once

#include <optional>
#include <string>

#include "Analytics/EventAnalytics.h"

namespace VexloAnalytics {

/// The two steps of deleting the account from the profile screen; both carry an empty
/// property dictionary. Thread contract: a value; any thread.
class ProfileAnalytics final : public EventAnalytics {
public:
    enum class Case { deleteAccountShowAlert, deleteAccountPressOpenURL };

    static ProfileAnalytics deleteAccountShowAlert() { return ProfileAnalytics(Case::deleteAccountShowAlert); }
    static ProfileAnalytics deleteAccountPressOpenURL() { return ProfileAnalytics(Case::deleteAccountPressOpenURL); }

    [[nodiscard]] Case value() const noexcept { return m_case; }
    [[nodiscard]] std::string eventName() const override
    {
        return m_case == Case::deleteAccountShowAlert ? "SHOW_ALERT_DELETE_ACCOUNT" : "OPEN_URL_DELETE_ACCOUNT";
    }
    [[nodiscard]] std::optional<AnalyticsProperties> properties() const override { return AnalyticsProperties{}; }

    friend bool operator==(const ProfileAnalytics& a, const ProfileAnalytics& b) { return a.m_case == b.m_case; }

private:
    explicit ProfileAnalytics(Case value) : m_case(value) {}
    Case m_case;
};

/// "THIRD_PARTIES": a change of the connection to an external training network. Only
/// "STRAVA_ACTIVATED" is reported when Strava's flag is present, else "APPLE_HEALTH_ACTIVATED"
/// when the health flag is, else no properties at all.
/// Thread contract: a value; any thread.
class ThirdPartiesAnalytics final : public EventAnalytics {
public:
    ThirdPartiesAnalytics(std::optional<bool> stravaIsConnected, std::optional<bool> healthIsConnected)
        : m_stravaIsConnected(stravaIsConnected), m_healthIsConnected(healthIsConnected)
    {}

    [[nodiscard]] std::string eventName() const override { return "THIRD_PARTIES"; }
    [[nodiscard]] std::optional<AnalyticsProperties> properties() const override
    {
        if (m_stravaIsConnected) {
            return AnalyticsProperties{{"STRAVA_ACTIVATED", *m_stravaIsConnected}};
        }
        if (m_healthIsConnected) {
            return AnalyticsProperties{{"APPLE_HEALTH_ACTIVATED", *m_healthIsConnected}};
        }
        return std::nullopt;
    }

private:
    std::optional<bool> m_stravaIsConnected;
    std::optional<bool> m_healthIsConnected;
};

} // namespace VexloAnalytics
