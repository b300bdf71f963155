/*
 * Checks that the boundary is read from a Content-Type header, that parts are split at it without
 * changing their bytes, and that broken framing gives an error.
 */
#include <gtest/gtest.h>

#include "Multipart.h"

namespace LocalService {
namespace {

TEST(MultipartTest, BoundaryIsReadWithOrWithoutTrailingParameters)
{
    struct Case {
        std::string contentType;
        std::string boundary;
    };
    // The quoted form may hold a space, and the quotes are not part of the result. Names match in
    // either case.
    const std::vector<Case> cases{
        {"multipart/form-data; boundary=abc;charset=UTF-8", "abc"},
        {"multipart/form-data; boundary=abc; charset=UTF-8", "abc"},
        {"multipart/form-data;boundary=\"a b\"", "a b"},
        {"Multipart/Form-Data; BOUNDARY=xyz", "xyz"},
    };
    for (const auto& c : cases) {
        const auto boundary = multipartBoundary(c.contentType);
        ASSERT_TRUE(boundary) << c.contentType;
        EXPECT_EQ(*boundary, c.boundary);
    }
    for (const std::string bad : {"application/json", "multipart/form-data",
                                  "multipart/form-data; boundary=", "multipart/form-data; boundary=\"\""})
        EXPECT_FALSE(multipartBoundary(bad)) << bad;
}

TEST(MultipartTest, PartsKeepTheirBytesExactly)
{
    // The payload has a line starting with two dashes that is not the delimiter, then a zero byte.
    static constexpr char kPayload[] = "line\r\n--not-the-boundary\r\n\x00\xff";
    // The array has 29 bytes with its terminator; passing 28 drops only that and keeps the
    // embedded zero.
    const std::string payload(kPayload, sizeof kPayload - 1);
    const std::string body = "--B\r\nContent-Disposition: form-data; name=\"activity\"; "
                             "filename=\"activity.json\"\r\nContent-Type: application/json\r\n\r\n" +
                             payload +
                             "\r\n--B\r\nContent-Disposition: form-data; name=\"second\"\r\n\r\n\r\n--B--\r\n";
    const auto parts = parseMultipart("multipart/form-data; boundary=B;charset=UTF-8", body);
    ASSERT_TRUE(parts) << parts.error();
    ASSERT_EQ(parts->size(), 2u);
    EXPECT_EQ((*parts)[0].name, "activity");
    EXPECT_EQ((*parts)[0].filename, "activity.json");
    EXPECT_EQ((*parts)[0].contentType, "application/json");
    // The line break before the delimiter belongs to the framing, so the content must end with the
    // payload's own last byte.
    EXPECT_EQ((*parts)[0].content, payload);
    EXPECT_EQ((*parts)[1].name, "second");
    EXPECT_EQ((*parts)[1].content, "");
}

TEST(MultipartTest, BrokenFramingIsAnError)
{
    // The last input starts like the delimiter but continues with another character, so matching
    // the prefix is not enough.
    for (const std::string body : {"", "garbage", "--B\r\nno headers end",
                                   "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nnever closed", "--Bx"}) {
        EXPECT_FALSE(parseMultipart("multipart/form-data; boundary=B", body)) << body;
    }
}

} // namespace
} // namespace LocalService
