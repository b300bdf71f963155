#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "VexloAuth/VexloAuthExport.h"

namespace VexloAuth {

/// Localisation keys of the sign-in entry screen.
enum class AuthTranslation { loginButton, registerButton };

/// Localisation keys of the login form.
enum class LoginTranslation {
    login_title_label,
    login_username_field_text,
    login_present,
    login_headline,
    create_account,
    button_login,
    forgot_password,
    login_password_field_text,
    login_forgot_alert_placeholder,
};

/// The key text of a case.
VEXLOAUTH_EXPORT std::string rawValue(AuthTranslation translation);
VEXLOAUTH_EXPORT std::string rawValue(LoginTranslation translation);
/// The case whose key is exactly `rawValue`.
VEXLOAUTH_EXPORT std::optional<AuthTranslation> authTranslation(std::string_view rawValue);
VEXLOAUTH_EXPORT std::optional<LoginTranslation> loginTranslation(std::string_view rawValue);

} // namespace VexloAuth
