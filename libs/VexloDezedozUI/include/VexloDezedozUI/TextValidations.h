#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// The kit's rules for form fields: an ICU regular expression and the localisation key of the
/// message that explains a failure. Texts are UTF-8; counts are counts of code points.
/// Thread contract: pure functions, usable from any thread.
enum class TextValidations : std::uint8_t {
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

[[nodiscard]] VEXLODEZEDOZUI_EXPORT const std::array<TextValidations, 9>& allTextValidations();

/// The rule's pattern, without end anchor.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string_view regExFindMatchString(TextValidations rule);
/// The rule's message key.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string_view validationMessage(TextValidations rule);
/// The message key again, as the rule's error description (never looked up).
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string_view errorDescription(TextValidations rule);
/// The pattern followed by "$".
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string regExMatchingString(TextValidations rule);

/// Whether `text` matches the rule with the end anchor added.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT bool validateString(TextValidations rule, std::string_view text);

/// The first (leftmost, longest greedy) match of the rule's pattern without end anchor, or none.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::optional<std::string> getMatchingString(TextValidations rule,
                                                                                 std::string_view text);

struct VEXLODEZEDOZUI_EXPORT TextValidationResult {
    bool isValid = false;
    std::string message; ///< always the rule's message key, valid or not
};

[[nodiscard]] VEXLODEZEDOZUI_EXPORT TextValidationResult textValidationVexlo(std::string_view text,
                                                                             TextValidations rule);

} // namespace VexloDezedozUI
