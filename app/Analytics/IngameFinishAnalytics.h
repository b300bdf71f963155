#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Analytics/EventAnalytics.h"

namespace VexloContainer {
class Activity;
}

namespace VexloAnalytics {

/// "ACTIVITY", sent when a finished workout is saved: the seconds ridden, FTP (truncated) and
/// maximum heart rate as integers, the points (the total is intensity plus cadence points),
/// the power-training flag, intensity factor and TSS, with the class super properties
/// (`baseProperties`) written over them.
/// Thread contract: read and send on the activity's context queue.
class IngameFinishAnalytics final : public EventAnalytics {
public:
    IngameFinishAnalytics(std::shared_ptr<VexloContainer::Activity> activity, std::int64_t inGameDurationSeconds,
                          bool isPowerTraining, AnalyticsProperties baseProperties)
        : m_activity(std::move(activity)), m_inGameDurationSeconds(inGameDurationSeconds),
          m_isPowerTraining(isPowerTraining), m_baseProperties(std::move(baseProperties))
    {}

    [[nodiscard]] std::string eventName() const override { return "ACTIVITY"; }
    [[nodiscard]] std::optional<AnalyticsProperties> properties() const override;

private:
    std::shared_ptr<VexloContainer::Activity> m_activity;
    std::int64_t m_inGameDurationSeconds;
    bool m_isPowerTraining;
    AnalyticsProperties m_baseProperties;
};

} // namespace VexloAnalytics
