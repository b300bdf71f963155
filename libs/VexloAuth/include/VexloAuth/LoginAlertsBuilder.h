#pragma once

#include <optional>
#include <string>

#include "VexloApiUser/Error.h"
#include "VexloAuth/AlertsBuilderType.h"
#include "VexloAuth/VexloAuthExport.h"

namespace VexloAuth {

/// Every alert the sign-in, the biometric re-login and the password reminder raise.
/// Thread contract: a value; any thread.
class VEXLOAUTH_EXPORT LoginAlertsBuilder final : public AlertsBuilderType {
public:
    enum class Case : int {
        genericError = 0,
        loginEmailNotValidated = 1,
        loginPasswordNotValidated = 2,
        loginFailCredentials = 3,
        rememberPasswordSent = 4,
        /// This deployment has no service account, so no reminder can be sent.
        reminderNotAvailable = 5,
    };

    LoginAlertsBuilder(Case value) : m_case(value) {} // NOLINT: a case reads as an alert
    /// The case for 0 to 4 (the alerts with a raw value); none otherwise.
    static std::optional<LoginAlertsBuilder> fromRawValue(int rawValue);

    Case value() const { return m_case; }
    int rawValue() const { return static_cast<int>(m_case); }
    int id() const override { return rawValue(); }
    std::string titleText() const override;
    std::string messageText() const override;
    /// "Ok!", shown as written, closing the alert.
    AlertButton primaryButton() const override;
    std::optional<AlertButton> secondaryButton() const override { return std::nullopt; }

    friend bool operator==(const LoginAlertsBuilder& a, const LoginAlertsBuilder& b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

/// `loginFailCredentials` when the identity server refused the credentials (an HTTP error whose
/// JSON body is an object of texts with "error" = "invalid_grant"); `reminderNotAvailable` when
/// the deployment has no service account; else `genericError`.
VEXLOAUTH_EXPORT LoginAlertsBuilder loginAlert(const VexloApiUser::Error& error);

} // namespace VexloAuth
