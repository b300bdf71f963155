/*
 * Turns a finished ride into texts a screen can show as they are, in two steps. The first copies
 * the stored activity's figures and samples into a plain value, and the second formats that value
 * for a locale and time zone. Only the first step touches the stored record, so it must run on the
 * record's queue, while the formatting can run elsewhere. Nothing is kept between calls: each
 * summary is built afresh from the figures it is given.
 */
#include "History/ActivitySummary.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <ranges>

#include "Analytics/TrainingStressScore.h"
#include "Components/TotalPointsField.h"
#include "Components/UnitAdapters.h"
#include "Domain/CollectionHelpers.h"
#include "Domain/DateTexts.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ClassMode.h"
#include "VexloContainer/Sample.h"
#include "VexloDezedozUI/Durations.h"

namespace VexloHistory {
namespace {

using VexloComponents::DistanceAdapter;
using VexloComponents::SpeedApdater;

// The member pointer picks the column to average, so one function serves power, cadence and heart
// rate. The result is a whole number without a unit.
std::string averageText(const std::vector<SummarySample>& samples, std::int64_t SummarySample::*field)
{
    return std::to_string(VexloDomain::CollectionHelpers::integerAverage(samples | std::views::transform(field)));
}

SummaryTiles::MetricLabel pointsLabel(std::int64_t points, std::string iconName, std::string captionKey)
{
    return {.value = std::to_string(points), .iconName = std::move(iconName), .captionKey = std::move(captionKey)};
}

SummaryTiles::MetricLabel totalTile(std::int64_t total)
{
    const auto field = VexloComponents::TotalPointsField::of(total);
    return {.value = field.value, .iconName = std::string(field.iconName), .captionKey = std::string(field.captionKey)};
}

// Scored by points, a ride gets three tiles: 120 for intensity and 30 for cadence read 150, 120,
// 30. A percent above 0 replaces all three.
std::vector<SummaryTiles::MetricLabel> pointsTiles(const ActivityFigures& figures)
{
    // A class scored by percent shows that figure alone, on the total tile.
    if (figures.percentAchieved > 0) {
        return {totalTile(figures.percentAchieved)};
    }
    // Only a heart rate class gets the heart icon; power, cadence and unrecognised modes all take
    // the power icon.
    const bool heartRateClass = VexloContainer::getClassMode(figures.classMode) == VexloContainer::ClassMode::hrClass;
    // The cadence tile takes a 32-bit number. Clamping first keeps the later cast from changing
    // the value's meaning: 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a negative
    // number.
    const auto cadence = std::clamp<std::int64_t>(figures.cadencePoints, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max());
    return {totalTile(figures.intensityPoints + figures.cadencePoints),
            pointsLabel(figures.intensityPoints, heartRateClass ? "icon-heartrate" : "icon-power",
                        "activity_section_points_intensity"),
            SummaryTiles::cadencePoints(static_cast<std::int32_t>(cadence))};
}

} // namespace

ActivityFigures ActivityFigures::of(const VexloContainer::Activity& activity)
{
    // Read once, so the stress score and the copied samples below come from the same list.
    const auto samples = activity.samples();
    ActivityFigures figures{.title = activity.nameClass(),
                            .start = activity.startTime1970(),
                            .activityDuration = activity.activityDuration(),
                            .calories = activity.calories(),
                            .intensityFactor = activity.intensityFactor(),
                            .tss = VexloAnalytics::trainingStressScore(samples, activity.intensityFactor()),
                            .distance = activity.distance(),
                            .intensityPoints = activity.intensityPoints(),
                            .cadencePoints = activity.cadencePoints(),
                            .percentAchieved = activity.percentAchieved(),
                            .classMode = activity.classMode(),
                            .samples = {}};
    // An upper bound: null entries are skipped below, so the copy can end up shorter.
    figures.samples.reserve(samples.size());
    for (const auto& sample : samples) {
        // A null sample is left out entirely, not copied as zeros, which would pull the averages
        // down.
        if (sample) {
            figures.samples.push_back({.timeMiliseconds = sample->timeMiliseconds(),
                                       .power = sample->power(),
                                       .cadence = sample->cadence(),
                                       .heartRate = sample->heartRate(),
                                       .speed = sample->speed()});
        }
    }
    return figures;
}

std::string ActivitySummary::formatDuration(std::int64_t milliseconds)
{
    // A ride of an hour and a quarter reads 75'00''.
    if (milliseconds <= 0) {
        return {};
    }
    // Integer division drops the part second: 4,500,999 ms gives 4,500 s, which reads 75'00''.
    return VexloDezedozUI::timeStringMinutesAndSecondsComillas(milliseconds / 1000);
}

ActivitySummary ActivitySummary::make(const ActivityFigures& figures, const Foundation::Locale& locale,
                                      const Foundation::TimeZone& timeZone)
{
    const auto [distanceValue, distanceSymbol] = DistanceAdapter::format(figures.distance, locale);
    // Speed is handed to its adapter as the whole series, in metres a second, because the adapter
    // returns both the value and the unit symbol for the locale. The three integer columns are
    // averaged here instead.
    std::vector<double> speeds;
    speeds.reserve(figures.samples.size());
    std::ranges::transform(figures.samples, std::back_inserter(speeds), &SummarySample::speed);
    const auto [speedValue, speedSymbol] = SpeedApdater::format(speeds, locale);
    return {
        .title = figures.title,
        .startText = VexloDomain::DateTexts::dayMonthTimeString(figures.start, locale, timeZone),
        .durationText = formatDuration(figures.activityDuration),
        .summary = {SummaryTiles::calories(figures.calories),
                    SummaryTiles::intensityFactor(figures.intensityFactor, locale),
                    SummaryTiles::tss(figures.tss, locale), SummaryTiles::distance(distanceValue, distanceSymbol)},
        .averages = {SummaryTiles::powerAvg(averageText(figures.samples, &SummarySample::power)),
                     SummaryTiles::cadenceAvg(averageText(figures.samples, &SummarySample::cadence)),
                     SummaryTiles::heartRateAvg(averageText(figures.samples, &SummarySample::heartRate)),
                     SummaryTiles::speedAvg(speedValue, speedSymbol)},
        .points = pointsTiles(figures),
    };
}

} // namespace VexloHistory
