/*
 * Builds the properties of the finished-workout event from the stored activity and the values
 * given at construction. The record is read when the properties are asked for, not at
 * construction, so the result follows the activity as it stands then. The base properties go in
 * last.
 */
#include "Analytics/IngameFinishAnalytics.h"

#include <cmath>
#include <cstdint>

#include "Analytics/ActivityAnalytics.h"
#include "Analytics/TrainingStressScore.h"
#include "VexloContainer/Activity.h"

namespace VexloAnalytics {

namespace {

/// The FTP with its fraction dropped; a value no integer holds counts as 0.
std::int64_t truncated(float value)
{
    // The bound lies just under 2^63, so the cast stays within 64 bits; NaN and the infinities
    // fail the first test. 250.9 gives 250.
    return std::isfinite(value) && std::fabs(value) < 9.0e18F ? static_cast<std::int64_t>(value) : 0;
}

} // namespace

std::optional<AnalyticsProperties> IngameFinishAnalytics::properties() const
{
    using Keys = ActivityAnalyticsConstants;
    // Without an activity the duration and the power flag are left out too; the event carries the
    // base properties alone.
    if (!m_activity) {
        return m_baseProperties;
    }
    const auto& stored = *m_activity;
    const auto intensityPoints = static_cast<std::int32_t>(stored.intensityPoints());
    const auto cadencePoints = static_cast<std::int32_t>(stored.cadencePoints());
    // Added in 32 bits as the points are kept; wrapping is well defined through unsigned.
    const auto total = static_cast<std::int32_t>(static_cast<std::uint32_t>(intensityPoints) +
                                                 static_cast<std::uint32_t>(cadencePoints));
    AnalyticsProperties properties{
        {Keys::partMainSeconds, m_inGameDurationSeconds},
        {Keys::ftp, truncated(stored.userUpf())},
        {Keys::hrMax, stored.userHRMax()},
        {Keys::intensityPoints, intensityPoints},
        {Keys::cadencePoints, cadencePoints},
        {Keys::totalPoints, total},
        {Keys::isPowerTraining, m_isPowerTraining},
        {Keys::intensityFactor, stored.intensityFactor()},
        {Keys::tss, trainingStressScore(stored.samples(), stored.intensityFactor())},
    };
    for (const auto& [key, value] : m_baseProperties) {
        properties.insert_or_assign(key, value);
    }
    return properties;
}

} // namespace VexloAnalytics
