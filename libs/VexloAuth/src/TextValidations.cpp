/*
 * Checks form text against one pattern per kind of field and returns the verdict together with the
 * message key for that kind. The key is filled in for valid text too, so a caller has to look at
 * the verdict before showing it.
 */
#include "VexloAuth/TextValidations.h"

#include "Foundation/RegularExpression.h"

namespace VexloAuth {

// The patterns carry no end anchor; textValidation adds it. Used alone, "^.{1,30}" would accept 31
// characters, because it finds the first 30.
std::string regExFindMatchString(TextValidations type)
{
    switch (type) {
    case TextValidations::firstName:
        return "^.{1,30}";
    case TextValidations::surname:
        return "^.{1,80}";
    case TextValidations::numeric3Digits:
        // Zero digits are allowed, so an empty text passes; "1234" fails once the end anchor is
        // added.
        return "^[0-9]{0,3}";
    case TextValidations::alphabetic:
        return "^[a-zA-Z]{1,30}";
    case TextValidations::alphaNumeric:
        return "^[a-zA-Z0-9]{1,30}";
    case TextValidations::dispalyName:
        return R"(^[\s?[a-zA-Z0-9\-_\s]]{1,30})";
    case TextValidations::email:
        return R"([a-zA-Z0-9!#$%&'*+/=?^_`{|}~.-]+@[a-zA-Z0-9-]+(\.[a-zA-Z0-9-]+)*)";
    case TextValidations::passwordVexlo:
        return "^.{6,30}";
    case TextValidations::repassword:
        return "^.{1,30}";
    }
    // Reached only by a value that is none of the listed cases.
    return {};
}

std::string validationMessage(TextValidations type)
{
    switch (type) {
    case TextValidations::firstName:
        return "textvalidation_error_firstName_max30_characters";
    case TextValidations::surname:
        return "textvalidation_error_surname_max80_characters";
    case TextValidations::numeric3Digits:
        return "textvalidation_error_numeric_characters";
    case TextValidations::alphabetic:
        return "textvalidation_error_alphabetic_characters";
    case TextValidations::alphaNumeric:
        return "textvalidation_error_alphaNumeric_characters";
    case TextValidations::dispalyName:
        return "textvalidation_error_email_format";
    case TextValidations::email:
        return "textvalidation_error_email_format";
    case TextValidations::passwordVexlo:
        // Returned for each password that fails, so one of 31 characters gets this key as well.
        return "register_error_password_too_short";
    case TextValidations::repassword:
        return "textvalidation_error_repassword";
    }
    return {};
}

std::string errorDescription(TextValidations type)
{
    return validationMessage(type);
}

TextValidationResult textValidation(std::string_view text, TextValidations type)
{
    const auto expression = Foundation::RegularExpression::make(regExFindMatchString(type) + "$");
    // The patterns are fixed; one that does not compile matches nothing.
    return {expression && expression->isFound(text), validationMessage(type)};
}

} // namespace VexloAuth
