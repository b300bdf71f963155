#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Analytics/ActivityAnalytics.h"
#include "Analytics/EventAnalytics.h"

namespace VexloAnalytics {

/// "OPEN_SHARE_ACTIVITY" with the activity's full properties.
/// Thread contract: read and send on the activity's context queue.
class ShareAnalytics final : public EventAnalytics, public ActivityAnalyticsProtocol {
public:
    explicit ShareAnalytics(std::shared_ptr<VexloContainer::Activity> activity) : m_activity(std::move(activity)) {}

    [[nodiscard]] const std::shared_ptr<VexloContainer::Activity>& activity() const override { return m_activity; }
    [[nodiscard]] std::string eventName() const override { return "OPEN_SHARE_ACTIVITY"; }
    [[nodiscard]] std::optional<AnalyticsProperties> properties() const override { return fullProperties(); }

private:
    std::shared_ptr<VexloContainer::Activity> m_activity;
};

/// "SELECTED_SHARE_ACTIVITY": the activity's full properties and "SOCIAL_PACKAGE_NAME", the
/// share target chosen. Thread contract: read and send on the activity's context queue.
class SelectedAShareAnalytics final : public EventAnalytics, public ActivityAnalyticsProtocol {
public:
    SelectedAShareAnalytics(std::shared_ptr<VexloContainer::Activity> activity, std::string social)
        : m_activity(std::move(activity)), m_social(std::move(social))
    {}

    [[nodiscard]] const std::shared_ptr<VexloContainer::Activity>& activity() const override { return m_activity; }
    [[nodiscard]] const std::string& social() const noexcept { return m_social; }
    [[nodiscard]] std::string eventName() const override { return "SELECTED_SHARE_ACTIVITY"; }
    [[nodiscard]] std::optional<AnalyticsProperties> properties() const override
    {
        auto properties = fullProperties();
        properties.emplace("SOCIAL_PACKAGE_NAME", m_social); // an existing key keeps its value
        return properties;
    }

private:
    std::shared_ptr<VexloContainer::Activity> m_activity;
    std::string m_social;
};

} // namespace VexloAnalytics
