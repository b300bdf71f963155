#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/Dates.h"
#include "Foundation/Locale.h"
#include "Foundation/TimeZone.h"
#include "History/SummaryTiles.h"

namespace VexloContainer {
class Activity;
}

namespace VexloHistory {

/// One recorded second of a finished ride, as the summary reads it.
struct SummarySample {
    std::int64_t timeMiliseconds = 0;
    std::int64_t power = 0;
    std::int64_t cadence = 0;
    std::int64_t heartRate = 0;
    /// Metres a second.
    double speed = 0;
};

/// The stored figures of a finished ride that its summary shows.
struct ActivityFigures {
    std::string title;
    Foundation::Date start;
    /// Milliseconds; 0 or less shows no duration.
    std::int64_t activityDuration = 0;
    double calories = 0;
    float intensityFactor = 0;
    /// The training stress score of the samples for that intensity factor.
    float tss = 0;
    /// Metres.
    double distance = 0;
    std::int64_t intensityPoints = 0;
    std::int64_t cadencePoints = 0;
    /// Above 0, the only figure of the points.
    std::int64_t percentAchieved = 0;
    /// "POWER", "HR" or "CADENCE" in any case; anything else counts as a power class.
    std::string classMode;
    std::vector<SummarySample> samples;

    /// The stored activity's figures and samples, its training stress score worked out.
    /// Thread contract: on the activity's context queue.
    [[nodiscard]] static ActivityFigures of(const VexloContainer::Activity& activity);
};

/// What the summary of a finished ride shows, every text ready: the class's title, when it was
/// ridden and for how long, and three rows of tiles (summary: energy, intensity factor, training
/// stress, distance; averages: power, cadence, heart rate, speed; points: total, intensity and
/// cadence, or the percent achieved alone). Thread contract: a value; any thread.
struct ActivitySummary {
    std::string title;
    std::string startText;
    /// Total minutes and seconds, "mm'ss''" (75'00'' for 1 h 15 min); empty when not shown.
    std::string durationText;
    std::vector<SummaryTiles::MetricLabel> summary;
    std::vector<SummaryTiles::MetricLabel> averages;
    std::vector<SummaryTiles::MetricLabel> points;

    /// Whole minutes (hours included) and seconds, "mm'ss''"; empty for 0 or less.
    [[nodiscard]] static std::string formatDuration(std::int64_t milliseconds);

    [[nodiscard]] static ActivitySummary make(const ActivityFigures& figures,
                                              const Foundation::Locale& locale = Foundation::Locale::current(),
                                              const Foundation::TimeZone& timeZone = Foundation::TimeZone::current());
};

} // namespace VexloHistory
