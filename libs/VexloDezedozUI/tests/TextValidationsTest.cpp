/*
 * Checks the validation rules for form fields: whether a text passes, which message key belongs to
 * a rule, and which part of a text a rule would pick out. One table of texts runs through both
 * validateString and textValidationVexlo, so the two cannot drift apart unnoticed. Validation and
 * extraction are tested separately, because a text that fails a rule can still contain a match.
 */
#include <gtest/gtest.h>

#include "VexloDezedozUI/TextValidations.h"

using namespace VexloDezedozUI;

namespace {

// The count is in bytes, which equals characters only for ASCII letters.
std::string repeat(char c, std::size_t count)
{
    return std::string(count, c);
}

// The text is an owned string because many cases come from repeat, whose temporary result would be
// gone by the time the loop reads it.
struct ValidationCase {
    TextValidations rule;
    std::string text;
    bool valid;
};

} // namespace

TEST(TextValidations, Rules)
{
    using V = TextValidations;
    // Limits are tested on both sides: 30 letters pass as a first name and 31 fail, a password
    // needs 6 to 30, a surname may have 80. The spaces count as well: " 12" is no number, while
    // three spaces pass as a display name.
    const std::vector<ValidationCase> cases{
        // The empty text passes only the three-digit rule.
        {V::firstName, "", false},
        {V::surname, "", false},
        {V::numeric3Digits, "", true},
        {V::alphabetic, "", false},
        {V::alphaNumeric, "", false},
        {V::dispalyName, "", false},
        {V::email, "", false},
        {V::passwordVexlo, "", false},
        {V::repassword, "", false},
        // Length limits.
        {V::firstName, repeat('a', 30), true},
        {V::firstName, repeat('a', 31), false},
        {V::repassword, repeat('a', 30), true},
        {V::repassword, repeat('a', 31), false},
        {V::surname, repeat('a', 80), true},
        {V::surname, repeat('a', 81), false},
        {V::passwordVexlo, repeat('a', 5), false},
        {V::passwordVexlo, repeat('a', 6), true},
        {V::passwordVexlo, repeat('a', 30), true},
        {V::passwordVexlo, repeat('a', 31), false},
        // Counts are code points: 30 accented letters still pass.
        {V::firstName,
         [] {
             // Built in a loop because repeat takes a single char and é needs two bytes in UTF-8.
             // The result has 60 bytes but 30 code points, so a limit counted in bytes would
             // reject it.
             std::string s;
             for (int i = 0; i < 30; ++i)
                 s += "é";
             return s;
         }(),
         true},
        // Line breaks: inside fails, one at the very end satisfies the end anchor.
        {V::firstName, "ab\ncd", false},
        {V::firstName, "abcd\n", true},
        // Letters and digits.
        {V::alphabetic, "Rider", true},
        {V::alphabetic, "Ridér", false},
        {V::alphabetic, "Ri der", false},
        {V::alphaNumeric, "Rider42", true},
        {V::alphaNumeric, "Rider-42", false},
        {V::numeric3Digits, "7", true},
        {V::numeric3Digits, "123", true},
        {V::numeric3Digits, "1234", false},
        {V::numeric3Digits, "12a", false},
        {V::numeric3Digits, " 12", false},
        // Display names: the nested set of letters, digits, "-", "_", "?" and white space.
        {V::dispalyName, "Road Runner_42", true},
        {V::dispalyName, "a?b", true},
        {V::dispalyName, "   ", true},
        {V::dispalyName, "a.b", false},
        {V::dispalyName, "a@b", false},
        {V::dispalyName, repeat('a', 31), false},
        // E-mail: only the end has to be an address.
        {V::email, "first.last+tag@mail.example.co.uk", true},
        {V::email, "write to me at rider@mail.com", true},
        {V::email, "rider@mail.commerce", false},
        {V::email, "rider@mailcom", false},
        {V::email, "rider@mail.com ", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validateString(c.rule, c.text), c.valid) << static_cast<int>(c.rule) << " \"" << c.text << "\"";
        // The result object must agree with the plain check on the same text. Note that the two
        // functions take their arguments in opposite order.
        EXPECT_EQ(textValidationVexlo(c.text, c.rule).isValid, c.valid);
    }
}

TEST(TextValidations, MessagesAndPatterns)
{
    using V = TextValidations;
    // Display names share the message of the e-mail rule, so the key alone does not tell which
    // rule failed.
    EXPECT_EQ(validationMessage(V::dispalyName), "textvalidation_error_email_format");
    EXPECT_EQ(validationMessage(V::email), "textvalidation_error_email_format");
    EXPECT_EQ(validationMessage(V::passwordVexlo), "register_error_password_too_short");
    EXPECT_EQ(validationMessage(V::firstName), "textvalidation_error_firstName_max30_characters");
    EXPECT_EQ(validationMessage(V::repassword), "textvalidation_error_repassword");
    // A repeated password is searched for with the first-name pattern, so the two share their
    // limits.
    EXPECT_EQ(regExFindMatchString(V::firstName), regExFindMatchString(V::repassword));
    // The lower bound of 0 is what lets the empty text pass this rule.
    EXPECT_EQ(regExMatchingString(V::numeric3Digits), "^[0-9]{0,3}$");
    for (const auto rule : allTextValidations()) {
        EXPECT_EQ(errorDescription(rule), validationMessage(rule));
        // The message travels with valid texts too.
        EXPECT_EQ(textValidationVexlo("anything", rule).message, validationMessage(rule));
    }
}

TEST(TextValidations, MatchingString)
{
    using V = TextValidations;
    // An empty match and no match are different results: the digit rule accepts zero digits and
    // returns "", the first-name rule needs a character and returns nullopt.
    EXPECT_EQ(getMatchingString(V::numeric3Digits, ""), "");
    EXPECT_EQ(getMatchingString(V::firstName, ""), std::nullopt);
    // Extraction takes the longest piece allowed, not the whole text: "12345" fails validation but
    // yields "123". In "abc" the digit rule already matches zero digits at the start, hence "".
    EXPECT_EQ(getMatchingString(V::numeric3Digits, "12345"), "123");
    EXPECT_EQ(getMatchingString(V::numeric3Digits, "abc"), "");
    EXPECT_EQ(getMatchingString(V::firstName, repeat('b', 40)), repeat('b', 30));
    // The address is found in the middle of the text, whereas validation asks for it at the end.
    EXPECT_EQ(getMatchingString(V::email, "mail rider@mail.com today"), "rider@mail.com");
}
