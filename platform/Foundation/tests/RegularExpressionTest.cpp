/*
 * Checks RegularExpression through the patterns the form rules use and through direct searches.
 * One table feeds pattern and text pairs to a helper that anchors the end and searches; the other
 * tests call make themselves and look at the matched text, case folding, copies and the error for
 * a malformed pattern. Patterns are compiled inside the tests, so no state passes between them.
 */
#include <gtest/gtest.h>

#include "Foundation/RegularExpression.h"

namespace Foundation {
namespace {

// Validation as the form rules use it: the rule's pattern with "$" added, searched in the text.
bool valid(const char* pattern, const std::string& text)
{
    return RegularExpression::make(std::string(pattern) + "$").value().isFound(text);
}

constexpr const char* kFirstName = "^.{1,30}";
constexpr const char* kNumeric3 = "^[0-9]{0,3}";
constexpr const char* kAlphabetic = "^[a-zA-Z]{1,30}";
// The inner brackets are a nested set joined to the outer one, so '?' is an allowed character here
// and not a quantifier: "a?b" passes, while '.' and '@' fail.
constexpr const char* kDisplayName = "^[\\s?[a-zA-Z0-9\\-_\\s]]{1,30}";
// Has no '^', so leading text is accepted as long as an address ends the input.
constexpr const char* kEmail = "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}";

TEST(RegularExpressionTest, IcuSyntaxAsTheFormRulesUseIt)
{
    struct Case {
        const char* pattern;
        std::string text;
        bool expected;
    };
    std::string thirtyAccents;
    for (int i = 0; i < 30; ++i) {
        // Each of these characters takes two bytes in UTF-8, so the text is 60 bytes long but
        // passes {1,30} because characters are counted.
        thirtyAccents += "\xC3\xA9";
    }
    // '$' also matches just before a final line break, so "abc\n" passes, while '.' does not cross
    // the one inside "a\nb".
    const Case cases[] = {
        {kFirstName, std::string(30, 'a'), true},
        {kFirstName, std::string(31, 'a'), false},
        {kFirstName, thirtyAccents, true},
        {kFirstName, thirtyAccents + "x", false},
        {kFirstName, "a\nb", false},
        {kFirstName, "abc\n", true},
        {kFirstName, "", false},
        {kNumeric3, "", true},
        {kNumeric3, "123", true},
        {kNumeric3, "1234", false},
        {kNumeric3, " 12", false},
        {kAlphabetic, "caf\xC3\xA9", false},
        {kAlphabetic, "two words", false},
        {kDisplayName, "John Smith_99", true},
        {kDisplayName, "a?b", true},
        {kDisplayName, "   ", true},
        {kDisplayName, "a.b", false},
        {kDisplayName, "a@b", false},
        {kEmail, "first.last+tag@mail.example.co.uk", true},
        {kEmail, "write to me at x@y.com", true},
        {kEmail, "x@y.museum", false},
        {kEmail, "x@ycom", false},
        {kEmail, "x@y.com ", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valid(c.pattern, c.text), c.expected) << c.pattern << " / " << c.text;
    }
}

TEST(RegularExpressionTest, FirstMatchIsLeftmostLongest)
{
    EXPECT_EQ(RegularExpression::make(kNumeric3).value().firstMatch("12345"), "123");
    // Zero digits satisfy {0,3}, so this is an empty match at the start, unlike the missing result
    // for kAlphabetic below.
    EXPECT_EQ(RegularExpression::make(kNumeric3).value().firstMatch("abc"), "");
    EXPECT_EQ(RegularExpression::make(kEmail).value().firstMatch("mail a.b@c.org now"), "a.b@c.org");
    EXPECT_FALSE(RegularExpression::make(kAlphabetic).value().firstMatch("123").has_value());
    EXPECT_EQ(RegularExpression::make(kFirstName).value().firstMatch(std::string(40, 'z')), std::string(30, 'z'));
}

TEST(RegularExpressionTest, OptionsCopiesAndBadPatterns)
{
    const auto insensitive = RegularExpression::make("^abc$", RegularExpression::Option::caseInsensitive).value();
    EXPECT_TRUE(insensitive.matchesWhole("ABC"));
    const RegularExpression copy = insensitive;
    EXPECT_TRUE(copy.isFound("aBc"));
    EXPECT_FALSE(RegularExpression::make("^abc$").value().isFound("ABC"));
    const auto bad = RegularExpression::make("[a-");
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().code, ErrorCode::invalidArgument);
}

} // namespace
} // namespace Foundation
