/*
 * Checks that Uuid parsing accepts only the hyphenated form, in either letter case, that writing
 * is uniform, and that random values carry the right marker bits and do not repeat.
 */
#include <set>

#include <gtest/gtest.h>

#include "Foundation/Uuid.h"

namespace Foundation {
namespace {

TEST(UuidTest, ParsesEitherCaseAndWritesCanonicalUpperCase)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // The valid rows differ only in letter case, so one expected text serves them all. Braces,
    // missing or wrong separators, a short last group, the non-hex 'G' and a trailing space must
    // fail.
    const Case cases[] = {
        {"e621e1f8-c36c-495a-93fc-0c247a3e6e5f", true},    {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F", true},
        {"E621e1f8-C36c-495A-93fc-0C247A3E6E5F", true},    {"E621E1F8C36C495A93FC0C247A3E6E5F", false},
        {"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}", false}, {"E621E1F8-C36C-495A-93FC-0C247A3E6E5", false},
        {"E621E1F8-C36C-495A-93FC-0C247A3E6E5G", false},   {"E621E1F8_C36C-495A-93FC-0C247A3E6E5F", false},
        {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F ", false},  {"", false},
    };
    for (const auto& c : cases) {
        const auto uuid = Uuid::parse(c.text);
        EXPECT_EQ(uuid.has_value(), c.valid) << c.text;
        if (uuid) {
            EXPECT_EQ(uuid->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
            EXPECT_EQ(uuid->lowercasedString(), "e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
        } else {
            EXPECT_EQ(uuid.error().code, ErrorCode::invalidUuid);
        }
    }
}

TEST(UuidTest, RandomUuidsAreVersion4Variant1AndDistinct)
{
    std::set<Uuid> seen;
    for (int i = 0; i < 1000; ++i) {
        const Uuid uuid = Uuid::random();
        EXPECT_EQ(uuid.version(), 4);
        // The top two bits must be 10, so this byte lies between 0x80 and 0xBF.
        EXPECT_EQ(uuid.bytes()[8] & 0xC0, 0x80);
        const std::string text = uuid.uuidString();
        // Eight digits, a hyphen, four digits and another hyphen fill positions 0 to 13, so 14
        // holds the version digit.
        EXPECT_EQ(text[14], '4');
        EXPECT_EQ(Uuid::parse(text).value(), uuid);
        EXPECT_TRUE(seen.insert(uuid).second);
    }
    EXPECT_TRUE(Uuid().isNil());
    EXPECT_EQ(Uuid().uuidString(), "00000000-0000-0000-0000-000000000000");
}

} // namespace
} // namespace Foundation
