/*
 * Checks text against a fixed table of patterns, each paired with a message key. The enum value
 * picks the table row, and the row's pattern serves two uses: with "$" added it validates up to
 * the end of the text, and as it stands it extracts the first matching part. Text is converted
 * from UTF-8 to ICU's form for the search and back for the result.
 */
#include "VexloDezedozUI/TextValidations.h"

#include "IcuText.h"

namespace VexloDezedozUI {
namespace {

struct Rule {
    std::string_view pattern;
    std::string_view message;
};

// Patterns in ICU syntax, character for character.
constexpr std::array<Rule, 9> kRules{{
    {R"(^.{1,30})", "textvalidation_error_firstName_max30_characters"},
    {R"(^.{1,80})", "textvalidation_error_surname_max80_characters"},
    {R"(^[0-9]{0,3})", "textvalidation_error_numeric_characters"},
    {R"(^[a-zA-Z]{1,30})", "textvalidation_error_alphabetic_characters"},
    {R"(^[a-zA-Z0-9]{1,30})", "textvalidation_error_alphaNumeric_characters"},
    {R"(^[\s?[a-zA-Z0-9\-_\s]]{1,30})", "textvalidation_error_email_format"},
    {R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})", "textvalidation_error_email_format"},
    {R"(^.{6,30})", "register_error_password_too_short"},
    {R"(^.{1,30})", "textvalidation_error_repassword"},
}};

const Rule& rule(TextValidations validation)
{
    // at() throws std::out_of_range for a value beyond the table.
    return kRules.at(static_cast<std::size_t>(validation));
}

} // namespace

const std::array<TextValidations, 9>& allTextValidations()
{
    static constexpr std::array<TextValidations, 9> all{
        TextValidations::firstName,  TextValidations::surname,       TextValidations::numeric3Digits,
        TextValidations::alphabetic, TextValidations::alphaNumeric,  TextValidations::dispalyName,
        TextValidations::email,      TextValidations::passwordVexlo, TextValidations::repassword,
    };
    return all;
}

std::string_view regExFindMatchString(TextValidations validation)
{
    return rule(validation).pattern;
}

std::string_view validationMessage(TextValidations validation)
{
    return rule(validation).message;
}

std::string_view errorDescription(TextValidations validation)
{
    return rule(validation).message;
}

// The added "$" turns a prefix match into a check up to the end: for numeric3Digits "1234" matches
// "123" without it and fails with it.
std::string regExMatchingString(TextValidations validation)
{
    return std::string(rule(validation).pattern) + "$";
}

bool validateString(TextValidations validation, std::string_view text)
{
    return detail::findFirst(regExMatchingString(validation), detail::fromUtf8(text)).has_value();
}

// A match may be empty: numeric3Digits accepts zero digits, so "abc" gives an empty string there
// and not nullopt.
std::optional<std::string> getMatchingString(TextValidations validation, std::string_view text)
{
    const auto unicode = detail::fromUtf8(text);
    const auto match = detail::findFirst(regExFindMatchString(validation), unicode);
    if (!match) {
        return std::nullopt;
    }
    // The match offsets count in the converted string, so the part is cut from that one and not
    // from the UTF-8 input.
    return detail::toUtf8(icu::UnicodeString(unicode, match->start, match->length));
}

// The message is filled in even when the text is valid, so callers must go by isValid.
TextValidationResult textValidationVexlo(std::string_view text, TextValidations validation)
{
    return {validateString(validation, text), std::string(validationMessage(validation))};
}

} // namespace VexloDezedozUI
