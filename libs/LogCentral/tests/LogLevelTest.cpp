/*
 * Checks that the four levels survive the trip to their names and back, and that near misses in
 * case, length or spacing give no level.
 */
#include <gtest/gtest.h>

#include "LogCentral/LogLevel.h"

namespace LogCentral {
namespace {

TEST(LogLevelTest, RawValuesRoundTripAndOtherTextsGiveNoLevel)
{
    for (const auto level : {LogLevel::debug, LogLevel::info, LogLevel::warning, LogLevel::error}) {
        EXPECT_EQ(logLevelFromRawValue(rawValue(level)), level);
    }
    // Pins one spelling, since the round trip would pass with any distinct names.
    EXPECT_EQ(rawValue(LogLevel::warning), "warning");
    for (const auto* text : {"Info", "fatal", "warn", "", "debug "}) {
        EXPECT_FALSE(logLevelFromRawValue(text).has_value()) << text;
    }
}

} // namespace
} // namespace LogCentral
