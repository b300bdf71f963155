/*
 * Checks byte ranges at two levels: resolveRanges alone against a made-up resource of 1000 bytes,
 * then a running service asked over HTTP. Over HTTP the header must have no effect on JSON routes,
 * while on the class video it selects the bytes sent. The oversized headers in all three tests
 * come from manyRanges. The video test reads the expected bytes from the service's own state and
 * is skipped when there is no video.
 */
#include <gtest/gtest.h>

#include "ByteRanges.h"
#include "support/RunningService.h"

namespace LocalService::Testing {
namespace {

// Repeats one range `count` times in a single header: manyRanges(3, "0-") gives "bytes=0-,0-,0-".
// The comma goes before each copy except the first, so the list has no empty item.
std::string manyRanges(int count, const std::string& range)
{
    std::string header = "bytes=";
    for (int i = 0; i < count; ++i)
        header += (i ? "," : "") + range;
    return header;
}

TEST(RangeRequestTest, RangesAreMergedBoundedAndNeverExceedTheResource)
{
    struct Case {
        std::string header;
        RangeRequest::Kind kind;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    };
    using Kind = RangeRequest::Kind;
    // With 1000 bytes the last index is 999, so a suffix of 16 starts at 984 and an end of 5000 is
    // cut to 999. Overlapping or touching ranges join, and separate ones come back in ascending
    // order. Seventeen copies of "0-0" would merge into one byte but are still refused, so the
    // limit of 16 counts the ranges asked for. 18446744073709551616 is 2^64, one more than 64 bits
    // hold, and must not wrap to 0. An unknown unit means the whole resource.
    const std::vector<Case> cases{
        {"bytes=0-99", Kind::Partial, {{0, 99}}},
        {"bytes=-16", Kind::Partial, {{984, 999}}},
        {"bytes=990-", Kind::Partial, {{990, 999}}},
        {"bytes=900-5000", Kind::Partial, {{900, 999}}},
        {"bytes=0-99,50-149", Kind::Partial, {{0, 149}}},
        {"bytes=0-9,10-19", Kind::Partial, {{0, 19}}},
        {"bytes=20-29, 0-9", Kind::Partial, {{0, 9}, {20, 29}}},
        {manyRanges(16, "0-"), Kind::Partial, {{0, 999}}},
        {manyRanges(17, "0-0"), Kind::Refused, {}},
        {manyRanges(200, "0-"), Kind::Refused, {}},
        {"bytes=1000-", Kind::Refused, {}},
        {"bytes=-0", Kind::Refused, {}},
        {"bytes=9-5", Kind::Refused, {}},
        {"bytes=abc", Kind::Refused, {}},
        {"bytes=0-18446744073709551616", Kind::Refused, {}},
        {"items=0-5", Kind::Whole, {}},
    };
    for (const auto& c : cases) {
        const auto asked = resolveRanges(c.header, 1000);
        EXPECT_EQ(asked.kind, c.kind) << c.header;
        // Copied into pairs so that the result compares directly with the table; for the refused
        // and whole cases this also requires an empty list.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
        for (const auto& range : asked.ranges)
            ranges.emplace_back(range.first, range.last);
        EXPECT_EQ(ranges, c.ranges) << c.header;
    }
}

TEST(RangeRequestTest, JsonRoutesIgnoreRange)
{
    RunningService service;
    const std::string token = service.signIn(kRider, kRiderPassword)["access_token"];
    auto client = service.client();
    for (const std::string path :
         {"/classes?page=1&pageSize=5", "/instructors", "/api/v1.0/software/VANTOSA_IOS", "/auth/realms/vexlo",
          "/legal/legal.json", "/users/rider%40vexlo.test", "/_control/status", "/no/such/route"}) {
        // One range that fits, one open-ended, one malformed and one with too many items: on these
        // routes none may lead to a 206 or a 416.
        for (const std::string& range :
             std::vector<std::string>{"bytes=0-10", "bytes=5-", "bytes=abc", manyRanges(200, "0-")}) {
            const auto res = client.Get(path, {{"Authorization", "Bearer " + token}, {"Range", range}});
            ASSERT_TRUE(res) << path << " " << range;
            // The list of paths ends with one that has no route, hence the 404; its error body
            // must be as complete as the others.
            EXPECT_TRUE(res->status == 200 || res->status == 404) << path << " " << range << ": " << res->status;
            EXPECT_FALSE(res->has_header("Content-Range")) << path << " " << range;
            // With exceptions off, parse returns a discarded value for a truncated body, so the
            // failure message can name the path and range instead of the test ending in a throw.
            EXPECT_FALSE(nlohmann::json::parse(res->body, nullptr, false).is_discarded())
                << path << " " << range << ": " << res->body.substr(0, 100);
        }
    }
    // The last request sent combined the last path with the last header, so the newest entry must
    // hold the list of 200 ranges.
    const auto recorded = service.recorded();
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back()["headerMap"]["Range"], manyRanges(200, "0-")) << "the Range header is recorded as sent";
}

TEST(RangeRequestTest, TheVideoAnswersRangesWithinItsSize)
{
    RunningService service(true);
    const auto video = service.state().media.video();
    if (!video)
        GTEST_SKIP() << "no video: " << service.state().media.unavailableReason();
    const std::string size = std::to_string(video->size());
    const std::string token = service.signIn(kRider, kRiderPassword)["access_token"];
    auto client = service.client();
    const std::string uuid = nlohmann::json::parse(
        client.Get("/classes?page=1&pageSize=1", service.bearer(token))->body)["classes"][0]["uuid"];
    const std::string path = "/media/classes/" + uuid + "/video.mp4";

    struct Case {
        std::string range;
        int status;
        std::string contentRange;
        std::string body; ///< empty: not compared
    };
    // An empty range sends no header at all. "bytes=" + size asks for the byte just after the last
    // one and gets 416, with "*" in place of a range and the real size after it.
    const std::vector<Case> cases{
        {"", 200, "", *video},
        {"bytes=0-99", 206, "bytes 0-99/" + size, video->substr(0, 100)},
        {"bytes=0-99,50-149", 206, "bytes 0-149/" + size, video->substr(0, 150)},
        {"bytes=0-,0-,0-", 206, "bytes 0-" + std::to_string(video->size() - 1) + "/" + size, *video},
        {manyRanges(200, "0-"), 416, "bytes */" + size, ""},
        {"bytes=" + size + "-", 416, "bytes */" + size, ""},
        {"items=0-5", 200, "", *video},
    };
    for (const auto& c : cases) {
        httplib::Headers headers;
        if (!c.range.empty())
            headers.emplace("Range", c.range);
        const auto res = client.Get(path, headers);
        ASSERT_TRUE(res) << c.range;
        EXPECT_EQ(res->status, c.status) << c.range;
        EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange) << c.range;
        // Compared through EXPECT_TRUE so that a mismatch prints a byte count and not the whole
        // video.
        if (!c.body.empty()) {
            EXPECT_TRUE(res->body == c.body) << c.range << ": " << res->body.size() << " bytes";
        }
        if (c.status == 416) {
            EXPECT_TRUE(nlohmann::json::parse(res->body).is_object());
        }
    }

    // The gap between 9 and 20 keeps the two ranges from merging, so the answer has to be
    // multipart.
    const auto two = client.Get(path, {{"Range", "bytes=0-9,20-29"}});
    ASSERT_TRUE(two);
    EXPECT_EQ(two->status, 206);
    EXPECT_TRUE(two->get_header_value("Content-Type").starts_with("multipart/byteranges; boundary="));
    // The boundary is not known here, so each part is searched for. Content-Range, the blank line
    // and the data are looked for as one string, which also requires that header to be the last of
    // its part.
    EXPECT_NE(two->body.find("Content-Range: bytes 0-9/" + size + "\r\n\r\n" + video->substr(0, 10)),
              std::string::npos);
    EXPECT_NE(two->body.find("Content-Range: bytes 20-29/" + size + "\r\n\r\n" + video->substr(20, 10)),
              std::string::npos);
    // The parts carry 20 bytes of video; the rest is boundaries and part headers, so this bound
    // shows that no more of the video came along.
    EXPECT_LT(two->body.size(), 1024u);
}

} // namespace
} // namespace LocalService::Testing
