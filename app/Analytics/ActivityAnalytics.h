#pragma once

#include <memory>
#include <optional>

#include "Analytics/AnalyticsValue.h"

namespace VexloContainer {
class Activity;
}

namespace VexloAnalytics {

/// The activity property keys (the class keys are MediaItemConstants').
struct ActivityAnalyticsConstants {
    static constexpr const char* startDate = "START_DATE";
    static constexpr const char* intensityPoints = "INTENSITY_POINTS";
    static constexpr const char* cadencePoints = "CADENCE_POINTS";
    static constexpr const char* totalPoints = "TOTAL_POINTS";
    static constexpr const char* tss = "TSS";
    static constexpr const char* intensityFactor = "INTENSITY_FACTOR";
    static constexpr const char* devicePower = "DEVICE_ACTIVITY_POWER";
    static constexpr const char* deviceHeartRate = "DEVICE_ACTIVITY_HEARTRATE";
    static constexpr const char* deviceCadence = "DEVICE_ACTIVITY_CADENCE";
    static constexpr const char* ftp = "FTP";
    static constexpr const char* hrMax = "HRMAX";
    static constexpr const char* partMainSeconds = "PART_MAIN_SECONDS";
    static constexpr const char* isPowerTraining = "IS_POWER_TRAINING";
    static constexpr const char* context = "CONTEXT";
    static constexpr const char* history = "HISTORY";
    static constexpr const char* details = "DETAILS";
};

/// Something that describes one stored activity, with its two property sets.
/// Thread contract: read on the activity's context queue.
class ActivityAnalyticsProtocol {
public:
    virtual ~ActivityAnalyticsProtocol() = default;

    [[nodiscard]] virtual const std::shared_ptr<VexloContainer::Activity>& activity() const = 0;
    [[nodiscard]] virtual std::optional<AnalyticsProperties> properties() const = 0;

    /// The fourteen entries: class name, duration and identifier, start date, the three point
    /// counts, TSS, intensity factor, the three devices (empty text when none), FTP and maximum
    /// heart rate (both reals).
    [[nodiscard]] AnalyticsProperties fullProperties() const;
    /// The seven entries: class name, duration and identifier, start date, the point counts.
    /// Both sets are empty without an activity.
    [[nodiscard]] AnalyticsProperties basicProperties() const;

protected:
    ActivityAnalyticsProtocol() = default;
    ActivityAnalyticsProtocol(const ActivityAnalyticsProtocol&) = default;
    ActivityAnalyticsProtocol& operator=(const ActivityAnalyticsProtocol&) = default;
};

/// The full property set of an activity, for its detail screen's view.
class ActivityAnalytics final : public ActivityAnalyticsProtocol {
public:
    explicit ActivityAnalytics(std::shared_ptr<VexloContainer::Activity> activity) : m_activity(std::move(activity)) {}

    [[nodiscard]] const std::shared_ptr<VexloContainer::Activity>& activity() const override { return m_activity; }
    [[nodiscard]] std::optional<AnalyticsProperties> properties() const override { return fullProperties(); }

private:
    std::shared_ptr<VexloContainer::Activity> m_activity;
};

} // namespace VexloAnalytics
