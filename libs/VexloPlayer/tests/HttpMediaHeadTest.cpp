/*
 * Feeds the lines of an HTTP answer's head, one by one and in order, to a fresh HttpMediaHead for
 * each case, then compares the start, length and total it has gathered with the expected ones. A
 * value the head must not report is expected as an empty optional, so a missing number and a zero
 * stay distinct. The lines that end a head are checked on their own, after the cases.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qt/HttpMediaHead.h"

namespace VexloPlayer::detail {
namespace {

// What the player's own http source learns from an answer's head: where the body starts, its
// length and the resource's; a redirect's head is forgotten, and values it cannot trust are left out.
TEST(HttpMediaHeadTest, ReadsTheBodysPlaceAndLengthsAndLeavesOutWhatItCannotTrust)
{
    using Bytes = std::optional<std::uint64_t>;
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        Bytes start;
        Bytes length;
        Bytes total;
    };
    // Both ends of a range count: "bytes 0-9/10" is a whole resource of ten bytes, while "bytes
    // 0-10/10" would need an eleventh and is dropped. 18446744073709551616 is 2^64, one more than
    // std::uint64_t can hold, so it has to come out empty and not wrapped to 0.
    const std::vector<Case> cases{
        {"a range",
         {"HTTP/1.1 206 Partial Content\r\n", "Content-Range: bytes 100-199/1000\r\n", "Content-Length: 100\r\n"},
         100,
         100,
         1000},
        {"names in any case, blanks around", {"content-range:   bytes 0-9/10 \r\n", "CONTENT-LENGTH: 10"}, 0, 10, 10},
        {"the whole resource",
         {"HTTP/1.1 200 OK\r\n", "Content-Length: 275000\r\n"},
         std::nullopt,
         275000,
         std::nullopt},
        {"a redirect's head forgotten",
         {"HTTP/1.1 302 Found\r\n", "Content-Length: 0\r\n", "HTTP/1.1 200 OK\r\n", "Content-Length: 5\r\n"},
         std::nullopt,
         5,
         std::nullopt},
        {"an unknown total", {"Content-Range: bytes 0-9/*\r\n"}, 0, std::nullopt, std::nullopt},
        {"a range ending before it starts",
         {"Content-Range: bytes 9-5/10\r\n"},
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"a range beyond the resource", {"Content-Range: bytes 0-10/10\r\n"}, std::nullopt, std::nullopt, std::nullopt},
        {"another unit", {"Content-Range: items 0-1/2\r\n"}, std::nullopt, std::nullopt, std::nullopt},
        {"no numbers",
         {"Content-Length: -3\r\n", "Content-Range: bytes a-b/c\r\n"},
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"a number too large", {"Content-Length: 18446744073709551616\r\n"}, std::nullopt, std::nullopt, std::nullopt},
        {"lines without a name", {"garbage\r\n", ": 5\r\n"}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        HttpMediaHead head;
        for (const auto& line : testCase.lines) {
            // None of the lines ends the head, not even "garbage" or one without a line break.
            EXPECT_FALSE(HttpMediaHead::ends(line));
            head.read(line);
        }
        EXPECT_EQ(head.start, testCase.start);
        EXPECT_EQ(head.length, testCase.length);
        EXPECT_EQ(head.total, testCase.total);
    }
    // An empty line ends the head, with its line break or already stripped of it.
    EXPECT_TRUE(HttpMediaHead::ends("\r\n"));
    EXPECT_TRUE(HttpMediaHead::ends(""));
}

} // namespace
} // namespace VexloPlayer::detail
