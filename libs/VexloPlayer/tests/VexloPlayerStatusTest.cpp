#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VexloPlayer/MediaTime.h"
#include "VexloPlayer/PlatformError.h"
#include "VexloPlayer/PlayerControlError.h"
#include "VexloPlayer/VexloPlayerStatus.h"
#include "VexloPlayer/VexloPlayingOn.h"

namespace VexloPlayer {
namespace {

using Kind = VexloPlayerStatus::Kind;

TEST(VexloPlayerStatusTest, DescribesEveryCase)
{
    const std::vector<std::pair<Kind, std::string>> cases = {
        {Kind::unknown, "Unknown"},
        {Kind::playing, "Playing"},
        {Kind::paused, "Paused"},
        {Kind::seeking, "Seeking"},
        {Kind::sought, "Sought"},
        {Kind::completed, "Completed"},
        {Kind::playbackBufferEmpty, "Buffer Emplty"},
        {Kind::playbackLikelyToKeepUp, "Likely to keep up"},
        {Kind::playbackBufferFull, "Buffer full"},
    };
    for (const auto& [kind, text] : cases) {
        EXPECT_EQ(VexloPlayerStatus::of(kind).description(), text);
        EXPECT_EQ(VexloPlayerStatus::of(kind).kind(), kind);
        EXPECT_FALSE(VexloPlayerStatus::of(kind).errorValue().has_value());
    }
    EXPECT_EQ(VexloPlayerStatus::of(Kind::playbackBufferEmpty).description().size(), 13U);
}

TEST(VexloPlayerStatusTest, ErrorAppendsTheErrorTextAfterOneBlank)
{
    PlatformError error{.domain = "d", .code = 3, .userInfo = {}, .localizedDescription = "The file is damaged."};
    EXPECT_EQ(VexloPlayerStatus::error(error).description(), "Error The file is damaged.");
    EXPECT_EQ(VexloPlayerStatus::error(PlatformError{}).description(), "Error ");
    ASSERT_TRUE(VexloPlayerStatus::error(error).errorValue().has_value());
    EXPECT_EQ(VexloPlayerStatus::error(error).errorValue()->code, 3);
}

TEST(VexloPlayerStatusTest, RouteComparesHashesAndDescribes)
{
    EXPECT_EQ(VexloPlayingOn::onMobile, VexloPlayingOn::onMobile);
    EXPECT_NE(VexloPlayingOn::onMobile, VexloPlayingOn::onAirPlay);
    EXPECT_EQ(std::hash<VexloPlayingOn>{}(VexloPlayingOn::onAirPlay),
              std::hash<VexloPlayingOn>{}(VexloPlayingOn::onAirPlay));
    EXPECT_EQ(description(VexloPlayingOn::onMobile), "Playing on mobile");
    EXPECT_EQ(description(VexloPlayingOn::onAirPlay), "Playing on AirPlay");
}

TEST(VexloPlayerStatusTest, ErrorFactoriesUseThePlayerDomain)
{
    const auto seeking = PlatformError::createErrorExcessioveSeeking();
    EXPECT_EQ(seeking.code, 600);
    EXPECT_TRUE(seeking.userInfo.empty());
    const auto buffer = PlatformError::createErrorLongTimeForLoadOfBuffer(2.5F);
    EXPECT_EQ(buffer.code, 601);
    ASSERT_EQ(buffer.userInfo.size(), 1U);
    EXPECT_FLOAT_EQ(buffer.userInfo.at("Seconds"), 2.5F);
    EXPECT_EQ(seeking.domain, buffer.domain);
    EXPECT_TRUE(std::string(seeking.domain).ends_with(".player"));

    EXPECT_EQ(toPlatformError(PlayerControlError::excessiveSeeking).code, 0);
    EXPECT_EQ(toPlatformError(PlayerControlError::longTimeForLoadOfBuffer).code, 1);
    EXPECT_EQ(toPlatformError(PlayerControlError::excessiveSeeking).domain, "VexloPlayer.PlayerControlError");
}

TEST(VexloPlayerStatusTest, MediaTimeConvertsSeconds)
{
    struct Row {
        double seconds;
        std::int32_t timescale;
        std::int64_t value;
        bool numeric;
    };
    const std::vector<Row> rows = {
        {12.5, 6000, 75000, true}, {0.0, 6000, 0, true},           {1.0 / 3.0, 6000, 2000, true},
        {-2.0, 1000, -2000, true}, {std::nan(""), 6000, 0, false}, {INFINITY, 6000, 0, false},
        {1.0, 0, 0, false},
    };
    for (const auto& row : rows) {
        const auto time = MediaTime::makeWithSeconds(row.seconds, row.timescale);
        EXPECT_EQ(time.isNumeric(), row.numeric) << row.seconds;
        if (row.numeric) {
            EXPECT_EQ(time.value, row.value) << row.seconds;
            EXPECT_EQ(time.timescale, row.timescale);
            EXPECT_NEAR(time.seconds(), row.seconds, 1.0 / row.timescale);
        } else {
            EXPECT_TRUE(std::isnan(time.seconds()));
        }
    }
    EXPECT_TRUE(std::isnan(MediaTime::indefinite().seconds()));
    EXPECT_EQ(MediaTime::zero().seconds(), 0.0);
    EXPECT_EQ(MediaTime::makeWithSeconds(2.0004, 6000).milliseconds(), 2000);
}

} // namespace
} // namespace VexloPlayer
