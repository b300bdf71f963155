/*
 * Checks the text rules and the lookups between key strings and enum cases, comparing results with
 * literal values and sharing no state between tests. The first test drives a table of rule, text
 * and expected verdict through textValidation; the other two pin message keys and both directions
 * of the translation lookups. Messages are compared as keys, not as wording shown to a user.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VexloAuth/TextValidations.h"
#include "VexloAuth/Translations.h"

using namespace VexloAuth;

namespace {

struct Row {
    TextValidations rule;
    std::string text;
    bool valid;
};

} // namespace

TEST(TextValidationsTest, EachRuleAcceptsAndRejectsAtItsEdges)
{
    // The rows sit on both sides of a limit: 80 letters pass surname and 81 fail, 5 characters
    // fail passwordVexlo and 6 pass. Empty text passes numeric3Digits but fails firstName and
    // repassword, so emptiness is decided per rule.
    const std::vector<Row> rows{
        {TextValidations::numeric3Digits, "", true},
        {TextValidations::numeric3Digits, "123", true},
        {TextValidations::numeric3Digits, "1234", false},
        {TextValidations::numeric3Digits, "12a", false},
        {TextValidations::firstName, "", false},
        {TextValidations::firstName, std::string(30, 'a'), true},
        {TextValidations::firstName, std::string(31, 'a'), false},
        // Characters are code points, not bytes.
        {TextValidations::firstName,
         [] {
             std::string s;
             // Adds a two-byte UTF-8 character 30 times: 30 code points but 60 bytes, which a
             // limit counted in bytes would reject.
             for (int i = 0; i < 30; ++i)
                 s += "\xC3\xA9";
             return s;
         }(),
         true},
        {TextValidations::firstName, "ab\ncd", false},
        {TextValidations::surname, std::string(80, 'z'), true},
        {TextValidations::surname, std::string(81, 'z'), false},
        {TextValidations::alphabetic, "Rider", true},
        {TextValidations::alphabetic, "Rider1", false},
        {TextValidations::alphaNumeric, "Rider1", true},
        {TextValidations::alphaNumeric, "Rider 1", false},
        {TextValidations::dispalyName, "Road Rider", true},
        {TextValidations::dispalyName, "what?_-x", true},
        {TextValidations::dispalyName, "Mr. Rider", false},
        {TextValidations::email, "rider@vexlo.test", true},
        {TextValidations::email, "  junk rider@vexlo.test", true},
        {TextValidations::email, "rider@", false},
        {TextValidations::email, "rider.vexlo.test", false},
        {TextValidations::passwordVexlo, "12345", false},
        {TextValidations::passwordVexlo, "123456", true},
        {TextValidations::passwordVexlo, std::string(30, 'p'), true},
        {TextValidations::passwordVexlo, std::string(31, 'p'), false},
        {TextValidations::repassword, "", false},
        {TextValidations::repassword, "x", true},
    };
    for (const auto& row : rows) {
        const auto result = textValidation(row.text, row.rule);
        EXPECT_EQ(result.isValid, row.valid) << regExFindMatchString(row.rule) << " on \"" << row.text << '"';
        // Compared for valid rows too: a result carries its rule's message whatever the verdict.
        EXPECT_EQ(result.message, validationMessage(row.rule));
    }
}

TEST(TextValidationsTest, MessagesAreKeysSharedWhereTheRulesShareThem)
{
    EXPECT_EQ(textValidation("Mr. Rider", TextValidations::dispalyName).message, "textvalidation_error_email_format");
    // A rule has a single message, so 31 characters, past the upper limit, give the same key as 5
    // would.
    EXPECT_EQ(textValidation(std::string(31, 'p'), TextValidations::passwordVexlo).message,
              "register_error_password_too_short");
    EXPECT_EQ(errorDescription(TextValidations::surname), "textvalidation_error_surname_max80_characters");
}

TEST(TextValidationsTest, TranslationsAreBuiltFromKeysOnly)
{
    EXPECT_EQ(loginTranslation("login_button_register"), LoginTranslation::create_account);
    // The lookup goes by key text, so an enumerator's own name finds nothing.
    EXPECT_EQ(loginTranslation("create_account"), std::nullopt);
    EXPECT_EQ(rawValue(LoginTranslation::login_title_label), "login_title_text");
    EXPECT_EQ(authTranslation("main_register_button_text"), AuthTranslation::registerButton);
    // Differs from the key above by its capital M alone: matching is case-sensitive.
    EXPECT_EQ(authTranslation("Main_register_button_text"), std::nullopt);
    EXPECT_EQ(rawValue(AuthTranslation::loginButton), "main_login_button_text");
}
