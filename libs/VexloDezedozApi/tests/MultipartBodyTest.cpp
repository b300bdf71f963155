/*
 * Pins the multipart bodies byte for byte, since the boundary inside the body has to agree with
 * the one named in the content type header. The activity and avatar builders are held to the same
 * frame: opening boundary, part headers, blank line, payload, closing boundary. The two differ in
 * boundary, part name, file name and media type.
 */
#include <string>

#include <gtest/gtest.h>

#include "VexloDezedozApi/MultipartBody.h"

namespace VexloDezedozApi {
namespace {

TEST(MultipartBodyTest, EmptyActivityPayloadGivesTheExactFrame)
{
    const std::string expected = "--sYvkiEqKb5jfQFI7_CfstIPVakfZb7tWqY\r\n"
                                 "Content-Disposition: form-data; name=\"activity\"; filename=\"activity.json\"\r\n"
                                 "Content-Type: application/json\r\n"
                                 "\r\n"
                                 "\r\n"
                                 "--sYvkiEqKb5jfQFI7_CfstIPVakfZb7tWqY--\r\n";
    const auto body = MultipartBody::activityMultipartBody("");
    EXPECT_EQ(body, expected);
    // 38 for the opening line, 75 and 32 for the two headers, 2 for the blank line, 2 after the
    // empty payload and 40 for the closing line make 189.
    EXPECT_EQ(body.size(), 189U);
}

TEST(MultipartBodyTest, PayloadsTravelUnchangedBetweenTheFrames)
{
    struct Case {
        std::string payload;
        bool avatar;
    };
    // The binary payload holds zero bytes, so its length of 16 is given; without it the string
    // would end at the first zero.
    const Case cases[] = {
        {R"({"userUuid":"4D88BCEC-8EC9-5460-B148-4797504B0703"})", false},
        {"ends with a line break\r\n", false},
        {"--sYvkiEqKb5jfQFI7_CfstIPVakfZb7tWqY in the payload is not scanned", false},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true},
    };
    for (const auto& c : cases) {
        const auto body =
            c.avatar ? MultipartBody::avatarMultipartBody(c.payload) : MultipartBody::activityMultipartBody(c.payload);
        const std::string boundary(c.avatar ? MultipartBody::avatarBoundary : MultipartBody::activityBoundary);
        const std::string head = "--" + boundary + "\r\n";
        const std::string tail = "\r\n--" + boundary + "--\r\n";
        EXPECT_EQ(body.size(), c.payload.size() + (c.avatar ? 185U : 189U));
        EXPECT_EQ(body.substr(0, head.size()), head);
        EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
        // Counting back from the tail finds the payload without depending on the length of the
        // part headers.
        EXPECT_EQ(body.substr(body.size() - tail.size() - c.payload.size(), c.payload.size()), c.payload);
    }
    const auto avatar = MultipartBody::avatarMultipartBody("png");
    EXPECT_NE(avatar.find("Content-Disposition: form-data; name=\"avatar\"; filename=\"avatar.png\"\r\n"
                          "Content-Type: image/png\r\n\r\npng\r\n"),
              std::string::npos);
}

TEST(MultipartBodyTest, HeaderValuesNameTheBoundaryWithTheCharsetRightAfterIt)
{
    EXPECT_EQ(MultipartBody::activityContentType,
              "multipart/form-data; boundary=sYvkiEqKb5jfQFI7_CfstIPVakfZb7tWqY;charset=UTF-8");
    EXPECT_EQ(MultipartBody::avatarContentType,
              "multipart/form-data; boundary=7HUmlKuwZwJ1vr8tuKPB6Hy7eQ1QS5m17iMk_7;charset=UTF-8");
    EXPECT_EQ(MultipartBody::activityBoundary.size(), 34U);
    EXPECT_EQ(MultipartBody::avatarBoundary.size(), 38U);
}

} // namespace
} // namespace VexloDezedozApi
