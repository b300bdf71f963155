/*
 * Follows a workout graph from its encoded text to the drawn pieces. PolylineDecoder turns text
 * into pairs of decimals, pointsFromPolyline scales and sorts them into corners with a level, and
 * LineGraphicsColor joins the corners into coloured segments. Each stage has its own table of
 * cases, and the same class text, with corners at 0, 135 and 221, runs through all three.
 * Malformed text gives no value from the decoder but an empty list from the point stage.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Components/GraphPoints.h"
#include "Components/LineGraphicsColor.h"
#include "Components/PolylineDecoder.h"

namespace VexloComponents {
namespace {

using Pairs = std::vector<PolylineDecoder::Pair>;

// Each character carries five bits after 63 is subtracted, plus a flag that more follow, and each
// value is a signed step from the previous pair. In "?gEwjY?", "?" is 0 and "gE" is 100, or 0.001;
// "wjY" then adds 13500, giving 0.135, and the last "?" leaves the second value at 0.001.
TEST(PolylineDecoderTest, KnownTruncatedAndHostileTexts)
{
    struct Case {
        const char* name;
        std::string text;
        // Empty means the text must be refused as a whole, even when whole pairs came before the
        // fault; an empty list is a valid result for an empty text.
        std::optional<Pairs> pairs;
    };
    const std::vector<Case> cases{
        {"empty", "", Pairs{}},
        {"the format's own example", "_p~iF~ps|U_ulLnnqC_mqNvxq`@",
         Pairs{{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}}},
        {"a class's steps with a repeated corner", "?gEwjY??gEoxO???",
         Pairs{{0, 0.001}, {0.135, 0.001}, {0.135, 0.002}, {0.221, 0.002}, {0.221, 0.002}}},
        {"the largest 32-bit steps", "}~~~~~B~~~~~~B", Pairs{{21474.83647, -21474.83648}}},
        {"a pair without its second value", "_p~iF", std::nullopt},
        {"a value stopped mid-chunk", "_p~iF~ps|", std::nullopt},
        {"an odd value at the end", "_p~iF~ps|U_ulL", std::nullopt},
        {"a character below '?'", "_p~iF~ps|U>", std::nullopt},
        {"a character above '~'", std::string("_p~iF~ps|U\x7f?"), std::nullopt},
        {"a byte with the high bit", std::string("\xc3\xa9?"), std::nullopt},
        {"a NUL inside", std::string("??\0??", 5), std::nullopt},
        {"more chunks than 32 bits hold", "~~~~~~~~~~~~~~~~?", std::nullopt},
        {"a value one bit too wide", "~~~~~~F?", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = PolylineDecoder::decode(c.text, polylinePrecision);
        // Asserted, not just expected, because the lines below dereference the result.
        ASSERT_EQ(decoded.has_value(), c.pairs.has_value());
        if (!decoded) {
            continue;
        }
        ASSERT_EQ(decoded->size(), c.pairs->size());
        for (std::size_t i = 0; i < decoded->size(); ++i) {
            // The encoding steps by 0.00001, so this tolerance absorbs floating-point noise but
            // would still catch an error of one step.
            EXPECT_NEAR((*decoded)[i].first, (*c.pairs)[i].first, 1e-9) << i;
            EXPECT_NEAR((*decoded)[i].second, (*c.pairs)[i].second, 1e-9) << i;
        }
    }
    // The text itself is valid, one pair of zeros, so the refusal can come from the precision
    // alone.
    EXPECT_FALSE(PolylineDecoder::decode("??", 0).has_value()) << "no precision";
    EXPECT_FALSE(PolylineDecoder::decode("??", -1).has_value());
}

// Both values are scaled by 1000 and cut toward zero: "mgjjA" decodes to 12.34567 and gives x
// 12345, and -0.0015 gives -1. A second value of zero or less becomes level 1, and that is decided
// before the cut, since 0.0004 stays positive and ends as level 0.
TEST(GraphPointsTest, PointsFromPolylineTable)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<GraphPoint> points;
    };
    const std::vector<Case> cases{
        {"empty", "", {}},
        {"malformed", "_p~iF", {}},
        {"a second value of 0 is level 1", "mgjjA?", {{12345, 1}}},
        {"truncation toward zero; a small positive second stays", "jHoA", {{-1, 0}}},
        {"a negative second is level 1", "gE~s`B", {{1, 1}}},
        {"the class's corners", "?gEwjY??gEoxO???", {{0, 1}, {135, 1}, {135, 2}, {221, 2}, {221, 2}}},
        // x 30, 10, 20, 10: sorted by x, the two at 10 in decoded order (levels 1 then 5).
        {"stable order by x", "ozDwQ~{BnKo}@gEn}@wQ", {{10, 1}, {10, 5}, {20, 2}, {30, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointsFromPolyline(c.text), c.points);
    }
}

// The pen starts at (0, 1). The last corner's x is stretched to the width, so a lone corner at 60
// lands on 240, and a level is multiplied by 4, so level 3 lies at 12. A piece that keeps its x is
// a jump without a colour; the others are runs coloured by the level they end on. A lone corner at
// 0 would divide zero by zero and gives no piece.
TEST(LineGraphicsColorTest, SegmentAndColourRules)
{
    using Kind = GraphSegment::Kind;
    struct Case {
        const char* name;
        std::vector<GraphPoint> points;
        double width;
        std::vector<GraphSegment> segments;
    };
    const std::vector<Case> cases{
        {"no points", {}, 221, {}},
        {"a single corner after 0", {{60, 3}}, 240, {{0, 1, 240, 12, Kind::run, "zone3"}}},
        {"a single corner at 0 (its x is not a number)", {{0, 2}}, 200, {}},
        {"the class's steps, the repeated corner collapsed",
         {{0, 1}, {135, 1}, {135, 2}, {221, 2}, {221, 2}},
         221,
         {{0, 1, 0, 4, Kind::jump, ""},
          {0, 4, 135, 4, Kind::run, "zone1"},
          {135, 4, 135, 8, Kind::jump, ""},
          {135, 8, 221, 8, Kind::run, "zone2"}}},
        {"levels 6 to 10 repeat the zones, others take zone 1",
         {{10, 7}, {20, 10}, {30, 11}, {40, 0}},
         40,
         {{0, 1, 10, 28, Kind::run, "zone2"},
          {10, 28, 20, 40, Kind::run, "zone5"},
          {20, 40, 30, 44, Kind::run, "zone1"},
          {30, 44, 40, 0, Kind::run, "zone1"}}},
        {"a piece from (0, 0) draws nothing", {{0, 0}, {10, 1}}, 10, {{0, 1, 0, 0, Kind::jump, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LineGraphicsColor::makeSegments(c.points, c.width, 20, 4), c.segments);
    }
    // The argument is one less than the level: -1 stands for level 0 and falls back to zone1,
    // while 9 stands for level 10 and gives zone5, as in the table above.
    EXPECT_EQ(LineGraphicsColor::zoneColor(-1), "zone1");
    EXPECT_EQ(LineGraphicsColor::zoneColor(9), "zone5");
}

} // namespace
} // namespace VexloComponents
