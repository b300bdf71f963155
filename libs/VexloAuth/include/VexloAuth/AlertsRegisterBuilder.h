#pragma once

#include <functional>
#include <optional>
#include <string>

#include "VexloAuth/AlertsBuilderType.h"
#include "VexloAuth/VexloAuthExport.h"

namespace VexloAuth {

/// Every alert of the registration.
/// Thread contract: a value; main thread (actions run there).
class VEXLOAUTH_EXPORT AlertsRegisterBuilder final : public AlertsBuilderType {
public:
    enum class Case : int {
        genericError = 0,
        emptyFirstname = 1,
        emptySurname = 2,
        emptyUsername = 4,
        emtyPassword = 5,
        invalidEmail = 6,
        invalidPassword = 7,
        passwordDoNotMath = 8,
        userAlreadyExists = 9,
        confirmTermsAndConditions = 10,
        registeredWithoutVerifyOption = 11,
        registeredWithVerify = 12,
        other = 13,
    };

    AlertsRegisterBuilder(Case value) : m_case(value) {} // NOLINT: a plain case reads as an alert
    static AlertsRegisterBuilder registeredWithoutVerifyOption(std::function<void()> action);
    static AlertsRegisterBuilder registeredWithVerify(std::function<void()> action);
    /// `errorDescription` is shown as the message key (or as itself when no key matches).
    static AlertsRegisterBuilder other(std::string errorDescription);

    Case value() const { return m_case; }
    int id() const override { return static_cast<int>(m_case); }
    std::string titleText() const override;
    std::string messageText() const override;
    AlertButton primaryButton() const override;
    std::optional<AlertButton> secondaryButton() const override;

private:
    Case m_case;
    std::function<void()> m_action;
    std::string m_errorDescription;
};

/// Localisation keys of the registration form.
enum class RegisterTranslation {
    register_title_label,
    register_name_field_text,
    register_surname_field_text,
    register_username_field_text,
    register_password_field_text,
    register_password_confirm_field_text,
    register_error_already_exist,
    register_error_math_password,
    register_error_terms_not_title,
    register_terms_label_text,
    register_register_button_text,
    register_error_terms_not_accepted,
};

/// The key text of a case.
VEXLOAUTH_EXPORT std::string rawValue(RegisterTranslation translation);
/// The case whose key is exactly `rawValue`.
VEXLOAUTH_EXPORT std::optional<RegisterTranslation> registerTranslation(std::string_view rawValue);

} // namespace VexloAuth
