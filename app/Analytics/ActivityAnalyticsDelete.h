#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Analytics/ActivityAnalytics.h"
#include "Analytics/EventAnalytics.h"

namespace VexloAnalytics {

/// "ACTIVITY_DELETED": from the training history the basic set with "CONTEXT" = "HISTORY",
/// from the activity detail the full set with "CONTEXT" = "DETAILS".
/// Thread contract: read and send on the activity's context queue.
class ActivityAnalyticsDelete final : public EventAnalytics, public ActivityAnalyticsProtocol {
public:
    ActivityAnalyticsDelete(std::shared_ptr<VexloContainer::Activity> activity, bool fromHistoryView)
        : m_activity(std::move(activity)), m_fromHistoryView(fromHistoryView)
    {}

    [[nodiscard]] const std::shared_ptr<VexloContainer::Activity>& activity() const override { return m_activity; }
    [[nodiscard]] bool fromHistoryView() const noexcept { return m_fromHistoryView; }
    [[nodiscard]] std::string eventName() const override { return "ACTIVITY_DELETED"; }
    [[nodiscard]] std::optional<AnalyticsProperties> properties() const override;

private:
    std::shared_ptr<VexloContainer::Activity> m_activity;
    bool m_fromHistoryView;
};

} // namespace VexloAnalytics
