/*
 * Turns one stored activity into analytics properties in two layers. basicProperties() reads the
 * activity and converts its times to the units reported; fullProperties() starts from that set and
 * adds training load, devices and user limits. The activity comes from the subclass through
 * activity(), and nothing is cached, so each call reads the record again.
 */
#include "Analytics/ActivityAnalytics.h"

#include <chrono>

#include "Analytics/MediaItemConstants.h"
#include "Analytics/TrainingStressScore.h"
#include "Analytics/UuidText.h"
#include "Domain/DateTexts.h"
#include "VexloContainer/Activity.h"

namespace VexloAnalytics {

AnalyticsProperties ActivityAnalyticsProtocol::basicProperties() const
{
    using Keys = ActivityAnalyticsConstants;
    if (!activity()) {
        return {};
    }
    const auto& stored = *activity();
    // Whole milliseconds since 1970; the division by 1000 below drops the fraction, so 1500
    // becomes second 1.
    const auto startMilliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(stored.startTime1970().time_since_epoch()).count();
    // The duration goes out in seconds as a real: 2,700,000 ms becomes 2700.0.
    return {
        {MediaItemConstants::name, stored.nameClass()},
        {MediaItemConstants::duration, static_cast<float>(stored.classDurationMiliseconds()) / 1000.0F},
        {MediaItemConstants::identifier, lowercasedText(stored.classUUID())},
        {Keys::startDate, VexloDomain::DateTexts::formatDayMonthYear(startMilliseconds / 1000)},
        {Keys::intensityPoints, stored.intensityPoints()},
        {Keys::cadencePoints, stored.cadencePoints()},
        {Keys::totalPoints, stored.totalPoints()},
    };
}

AnalyticsProperties ActivityAnalyticsProtocol::fullProperties() const
{
    using Keys = ActivityAnalyticsConstants;
    // Checked here as well as in basicProperties(), because the record is dereferenced below.
    if (!activity()) {
        return {};
    }
    const auto& stored = *activity();
    auto properties = basicProperties();
    // A map insert keeps entries already there, so a basic entry would win over one added here
    // under the same key.
    properties.insert({
        {Keys::tss, trainingStressScore(stored.samples(), stored.intensityFactor())},
        {Keys::intensityFactor, stored.intensityFactor()},
        {Keys::devicePower, stored.powerDevice().value_or("")},
        {Keys::deviceHeartRate, stored.pulseDevice().value_or("")},
        {Keys::deviceCadence, stored.cadenceDevice().value_or("")},
        {Keys::ftp, stored.userUpf()},
        {Keys::hrMax, static_cast<float>(stored.userHRMax())},
    });
    return properties;
}

} // namespace VexloAnalytics
