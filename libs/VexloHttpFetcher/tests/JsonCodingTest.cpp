/*
 * Exercises decoding JSON text into typed values and encoding values back to JSON. The record
 * tests start from validRecord(), dump it to text and hand that to VexloDecoder, so parsing and
 * typed decoding run together; a failure comes back as an error with a kind, a path and a
 * description in place of the value. The table of field failures alters one member at a time,
 * while the parse test looks at the text stage alone. The encoder test for records decodes one
 * first, writes it and reads it back.
 */
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "VexloHttpFetcher/VexloDecoder.h"
#include "VexloHttpFetcher/VexloEncoder.h"
#include "support/Records.h"

namespace VexloHttpFetcher {
namespace {

using testing::ClassPage;
using testing::ClassRecord;
using testing::Level;
using Kind = DecodingError::Kind;

// Lower case here and upper case in the expected texts, so the checks prove the value is parsed
// and formatted again, not passed through.
constexpr const char* kUuid = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";

// Returns a fresh record that a test may alter freely. subtitle and level are left out, so they
// must decode as absent optionals, and unknownMember must not stop the decoding.
nlohmann::json validRecord()
{
    return {{"uuid", kUuid},
            {"title", "Climb"},
            {"duration", 2700},
            {"zone", 3},
            {"createdAt", 1700000000000LL},
            {"image", "https://cdn.example.com/a.jpg"},
            {"blocks", {1, 2, 3}},
            {"unknownMember", "ignored"}};
}

TEST(JsonCodingTest, DecodesARecordWithEveryKindOfMember)
{
    const auto record = VexloDecoder().decode<ClassRecord>(validRecord().dump());
    ASSERT_TRUE(record.has_value()) << record.error().description();
    EXPECT_EQ(record->uuid.uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(record->title, "Climb");
    EXPECT_EQ(record->duration, 2700);
    EXPECT_EQ(record->zone, 3);
    // createdAt counts milliseconds: 1700000000000 / 1000 gives the 1700000000 seconds expected
    // here.
    EXPECT_EQ(record->createdAt, Date(std::chrono::seconds(1700000000)));
    ASSERT_TRUE(record->image.has_value());
    EXPECT_EQ(record->image->absoluteString(), "https://cdn.example.com/a.jpg");
    EXPECT_FALSE(record->subtitle.has_value());
    EXPECT_EQ(record->blocks, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_FALSE(record->level.has_value());
}

TEST(JsonCodingTest, FailuresNameTheKindAndTheKey)
{
    // Limits are tried one step outside: 2147483648 is the Int32 maximum plus one, 256 the UInt8
    // maximum plus one. A value of the wrong JSON kind is a typeMismatch, while one of the right
    // kind that the field cannot hold is dataCorrupted, such as 2.5 for duration.
    const struct {
        const char* name;
        nlohmann::json patch; // members replaced in the valid record; null value removes
        // This flag, not the null in the patch, decides whether the key is erased. The first two
        // rows share one patch, and the flag alone tells keyNotFound from valueNotFound.
        bool remove;
        Kind kind;
        std::string path;
    } cases[] = {
        {"missing required key", {{"title", nullptr}}, true, Kind::keyNotFound, "title"},
        {"null required value", {{"title", nullptr}}, false, Kind::valueNotFound, "title"},
        {"text where a number belongs", {{"duration", "2700"}}, false, Kind::typeMismatch, "duration"},
        {"number where a text belongs", {{"title", 5}}, false, Kind::typeMismatch, "title"},
        {"Boolean is not a number", {{"duration", true}}, false, Kind::typeMismatch, "duration"},
        {"fraction for an integer", {{"duration", 2.5}}, false, Kind::dataCorrupted, "duration"},
        {"beyond Int32", {{"duration", 2147483648LL}}, false, Kind::dataCorrupted, "duration"},
        {"below Int32", {{"duration", -2147483649LL}}, false, Kind::dataCorrupted, "duration"},
        {"beyond UInt8", {{"zone", 256}}, false, Kind::dataCorrupted, "zone"},
        {"negative UInt8", {{"zone", -1}}, false, Kind::dataCorrupted, "zone"},
        {"bad UUID", {{"uuid", "e621e1f8c36c495a93fc0c247a3e6e5f"}}, false, Kind::dataCorrupted, "uuid"},
        {"UUID in braces", {{"uuid", "{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}"}}, false, Kind::dataCorrupted, "uuid"},
        {"relative URL", {{"image", "a.jpg"}}, false, Kind::dataCorrupted, "image"},
        {"URL as a number", {{"image", 1}}, false, Kind::typeMismatch, "image"},
        {"date as text", {{"createdAt", "2023-11-14"}}, false, Kind::typeMismatch, "createdAt"},
        {"date out of range", {{"createdAt", 1e300}}, false, Kind::dataCorrupted, "createdAt"},
        {"null inside an array", {{"blocks", {1, nullptr}}}, false, Kind::valueNotFound, "blocks[1]"},
        {"wrong element kind", {{"blocks", {1, "2"}}}, false, Kind::typeMismatch, "blocks[1]"},
        {"object for an array", {{"blocks", {{"a", 1}}}}, false, Kind::typeMismatch, "blocks"},
        {"invalid raw value", {{"level", 7}}, false, Kind::dataCorrupted, "level"},
        {"optional of the wrong kind", {{"subtitle", 3}}, false, Kind::typeMismatch, "subtitle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto json = validRecord();
        for (const auto& [key, value] : c.patch.items()) {
            if (c.remove) {
                json.erase(key);
            } else {
                json[key] = value;
            }
        }
        const auto record = VexloDecoder().decode<ClassRecord>(json.dump());
        // Leaves the test if a row decodes after all, since the checks below read error(), which
        // needs a failed result.
        ASSERT_FALSE(record.has_value());
        EXPECT_EQ(record.error().kind, c.kind) << record.error().description();
        // An index follows its key without a dot and counts from zero, so the null in [1, null] is
        // reported at blocks[1].
        EXPECT_EQ(record.error().pathText(), c.path);
    }
}

// A number is judged by its value, not its spelling: 5.0 is whole and decodes as 5, while
// 9223372036854775808, one more than the Int64 maximum, is refused.
TEST(JsonCodingTest, IntegerWidthsAcceptWholeNumbersThatFit)
{
    const VexloDecoder decoder;
    EXPECT_EQ(decoder.decode<std::int8_t>("-128"), std::int8_t{-128});
    EXPECT_EQ(decoder.decode<std::uint16_t>("65535"), std::uint16_t{65535});
    EXPECT_EQ(decoder.decode<std::int32_t>("5.0"), 5);
    EXPECT_EQ(decoder.decode<std::int64_t>("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(decoder.decode<std::uint64_t>("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(decoder.decode<std::int64_t>("9223372036854775808").error().kind, Kind::dataCorrupted);
    // 1e19 is whole but above the Int64 maximum of about 9.22e18, so the range has to be checked
    // before any conversion to an integer.
    EXPECT_EQ(decoder.decode<std::int64_t>("1e19").error().kind, Kind::dataCorrupted);
    // The largest float is about 3.4e38, so 1e39 must be refused and not become infinity.
    EXPECT_EQ(decoder.decode<float>("1e39").error().kind, Kind::dataCorrupted);
    EXPECT_EQ(decoder.decode<double>("3"), 3.0);
    EXPECT_EQ(decoder.decode<bool>("1").error().kind, Kind::typeMismatch);
}

TEST(JsonCodingTest, DatesAreMillisecondsSince1970)
{
    const VexloDecoder decoder;
    const auto whole = decoder.decode<Date>("1700000000000");
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(*whole, Date(std::chrono::seconds(1700000000)));
    // Fractions of a millisecond are kept: 1.5 ms is 1500 microseconds, so Date needs a finer tick
    // than a millisecond.
    const auto fraction = decoder.decode<Date>("1.5");
    ASSERT_TRUE(fraction.has_value());
    EXPECT_EQ(fraction->time_since_epoch(), std::chrono::microseconds(1500));
    // One day before the epoch: 24 * 60 * 60 * 1000 = 86400000 milliseconds.
    const auto before1970 = decoder.decode<Date>("-86400000");
    ASSERT_TRUE(before1970.has_value());
    EXPECT_EQ(*before1970, Date(-std::chrono::hours(24)));

    const VexloEncoder encoder;
    EXPECT_EQ(encoder.encode(Date(std::chrono::seconds(1700000000))), "1700000000000");
    EXPECT_EQ(encoder.encode(Date(std::chrono::microseconds(1500))), "1.5");
}

TEST(JsonCodingTest, DocumentLevelFailures)
{
    const VexloDecoder decoder;
    // Text that fails to parse is dataCorrupted, whereas [] and null parse and fail later, against
    // the record's type. The last row is an array too, yet gives dataCorrupted and not
    // typeMismatch, because its 300 levels are refused before the type is looked at.
    const struct {
        std::string data;
        Kind kind;
    } cases[] = {
        {"", Kind::dataCorrupted},
        {"<html>Bad gateway</html>", Kind::dataCorrupted},
        {"{\"uuid\": ", Kind::dataCorrupted},
        {"[]", Kind::typeMismatch},
        {"null", Kind::valueNotFound},
        {std::string(300, '[') + std::string(300, ']'), Kind::dataCorrupted},
    };
    for (const auto& c : cases) {
        const auto record = decoder.decode<ClassRecord>(c.data);
        ASSERT_FALSE(record.has_value()) << c.data;
        EXPECT_EQ(record.error().kind, c.kind) << c.data;
    }
    const auto list = decoder.decode<std::vector<ClassRecord>>(validRecord().dump());
    ASSERT_FALSE(list.has_value());
    EXPECT_EQ(list.error().kind, Kind::typeMismatch);
}

// Too deep is reported wherever it shows in the text, even after (or before) the JSON stops being
// valid; brackets inside texts do not count.
TEST(JsonCodingTest, ParseTellsTooDeepFromInvalid)
{
    const std::string deep = "The given data nests deeper than the decoder accepts.";
    const std::string invalid = "The given data was not valid JSON.";
    // Puts inner inside depth pairs of square brackets: nested(2, "{}") gives [[{}]], which is
    // three levels deep because the object counts as well.
    const auto nested = [](int depth, const std::string& inner = "") {
        return std::string(static_cast<std::size_t>(depth), '[') + inner +
               std::string(static_cast<std::size_t>(depth), ']');
    };
    // Each pass wraps one more object around the 1, so the result is one level over maxDepth and
    // shows that braces count like square brackets.
    std::string objects = "1";
    for (int i = 0; i < VexloDecoder::maxDepth + 1; ++i) {
        objects = "{\"a\":" + objects + "}";
    }
    // After an escaped quote the 300 braces are still inside the text and do not count; after an
    // escaped backslash the next quote closes the text, so the 300 brackets do. Stray closers must
    // not raise the count: ]]]] followed by exactly maxDepth levels is merely invalid. The rows
    // with 300 rely on maxDepth being smaller than that.
    const struct {
        std::string data;
        std::string failure; // empty: parses
    } cases[] = {
        {nested(VexloDecoder::maxDepth), ""},
        {nested(VexloDecoder::maxDepth, "{}"), deep},
        {nested(VexloDecoder::maxDepth + 1), deep},
        {objects, deep},
        {"[1,]" + nested(300), deep},
        {nested(300) + " x", deep},
        {std::string(300, '[') + "x", deep},
        {"[\"" + std::string(300, '[') + "\"]", ""},
        {"[\"\\\"" + std::string(300, '{') + "\"]", ""},
        {"[\"\\\\\"" + std::string(300, '[') + "]", deep},
        {"]]]]" + nested(VexloDecoder::maxDepth), invalid},
        {"{\"a\":[1,2}", invalid},
        {"[1] x", invalid},
        {"\"\\u12\"", invalid},
        {"", invalid},
    };
    for (const auto& c : cases) {
        const auto document = VexloDecoder::parse(c.data);
        if (c.failure.empty()) {
            EXPECT_TRUE(document.has_value()) << c.data;
            continue;
        }
        ASSERT_FALSE(document.has_value()) << c.data;
        EXPECT_EQ(document.error().kind, Kind::dataCorrupted) << c.data;
        EXPECT_EQ(document.error().debugDescription, c.failure) << c.data;
        // The text as a whole failed, so there is no member for the path to name.
        EXPECT_TRUE(document.error().codingPath.empty()) << c.data;
    }
}

TEST(JsonCodingTest, NestedFailuresCarryTheWholePath)
{
    nlohmann::json page = {{"content", {validRecord(), validRecord()}}, {"totalElements", 2}};
    // The first record stays valid, so decoding has to get past index 0 before it fails at index
    // 1.
    page["content"][1].erase("uuid");
    const auto decoded = VexloDecoder().decode<ClassPage>(page.dump());
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error().kind, Kind::keyNotFound);
    EXPECT_EQ(decoded.error().pathText(), "content[1].uuid");
    EXPECT_EQ(decoded.error().description(), "keyNotFound at content[1].uuid: No value associated with key \"uuid\".");
}

TEST(JsonCodingTest, EncoderWritesUppercaseUuidsAndLeavesOutAbsentValuesOnlyWhenAsked)
{
    auto record = VexloDecoder().decode<ClassRecord>(validRecord().dump());
    ASSERT_TRUE(record.has_value());
    // The input had an image, so its absence from the output below comes from this reset and the
    // encoder.
    record->image.reset();
    const auto json = VexloEncoder().encodeToJson(*record);
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ((*json)["uuid"], "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_FALSE(json->contains("image"));      // writeIfPresent
    EXPECT_TRUE((*json)["subtitle"].is_null()); // an optional written directly
    EXPECT_EQ((*json)["createdAt"], 1700000000000LL);

    // Reading the output back also shows that a subtitle written as null is accepted for an
    // optional field.
    const auto again = VexloDecoder().decode<ClassRecord>(json->dump());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->uuid, record->uuid);
    EXPECT_EQ(again->createdAt, record->createdAt);
}

TEST(JsonCodingTest, NonFiniteNumbersAndBadTextFailToEncode)
{
    const VexloEncoder encoder;
    // JSON has no spelling for NaN or infinity, so encoding fails, and the path names the element
    // at fault: 1.0 at index 0 is fine, NaN at index 1 is not.
    const auto nan = encoder.encode(std::vector<double>{1.0, std::nan("")});
    ASSERT_FALSE(nan.has_value());
    EXPECT_EQ(nan.error().codingPath, (std::vector<std::string>{"[1]"}));
    EXPECT_FALSE(encoder.encode(std::numeric_limits<float>::infinity()).has_value());
    // The byte 0xFF never occurs in UTF-8, so this string has no valid JSON form.
    EXPECT_FALSE(encoder.encode(std::string("\xff")).has_value());
}

} // namespace
} // namespace VexloHttpFetcher
