#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "VexloAuth/VexloAuthExport.h"

namespace VexloAuth {

/// The input rules of an account form: a pattern the text must match up to its end, and the
/// localisation key to show when it does not.
enum class TextValidations {
    firstName,
    surname,
    numeric3Digits,
    alphabetic,
    alphaNumeric,
    dispalyName,
    email,
    passwordVexlo,
    repassword,
};

/// The rule's pattern as stored (each check appends "$").
VEXLOAUTH_EXPORT std::string regExFindMatchString(TextValidations type);
/// The rule's message key.
VEXLOAUTH_EXPORT std::string validationMessage(TextValidations type);
/// The message key itself, untranslated.
VEXLOAUTH_EXPORT std::string errorDescription(TextValidations type);

struct VEXLOAUTH_EXPORT TextValidationResult {
    bool isValid = false;
    /// The rule's message key, in both outcomes.
    std::string message;
};

/// Whether `text` (UTF-8) passes the rule: an ICU search, case-sensitive, of the pattern with "$"
/// appended. Thread contract: any thread.
VEXLOAUTH_EXPORT TextValidationResult textValidation(std::string_view text, TextValidations type);

} // namespace VexloAuth
