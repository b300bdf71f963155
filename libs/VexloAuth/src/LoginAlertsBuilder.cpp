/*
 * Provides the texts and the button of the login alerts and chooses the alert that fits an API
 * error. loginAlert() narrows the error step by step: a missing service account first, then an
 * HTTP error whose JSON body names the reason. Whatever does not fit the expected shape becomes
 * the generic error, so a failed login always yields an alert.
 */
#include "VexloAuth/LoginAlertsBuilder.h"

#include "BundleIdentifier.h"
#include "LogCentral/Logger.h"
#include "VexloHttpFetcher/HTTPError.h"

namespace VexloAuth {

// Accepts 0 to 4, so -1 and 5 give nullopt. The limit is written out by hand and has to follow the
// numbering of Case.
std::optional<LoginAlertsBuilder> LoginAlertsBuilder::fromRawValue(int rawValue)
{
    if (rawValue < 0 || rawValue > 4) {
        return std::nullopt;
    }
    return LoginAlertsBuilder(static_cast<Case>(rawValue));
}

std::string LoginAlertsBuilder::titleText() const
{
    return m_case == Case::rememberPasswordSent ? "forgot_password_title" : "login_generic_error_title";
}

std::string LoginAlertsBuilder::messageText() const
{
    switch (m_case) {
    case Case::genericError:
    case Case::loginFailCredentials:
        return "login_error_access";
    case Case::loginEmailNotValidated:
        return "textvalidation_error_email_format";
    case Case::loginPasswordNotValidated:
        return "register_error_password_too_short";
    case Case::rememberPasswordSent:
        return "forgot_password_msg";
    case Case::reminderNotAvailable:
        return "forgot_password_not_available";
    }
    return "login_error_access";
}

AlertButton LoginAlertsBuilder::primaryButton() const
{
    return AlertButton{"Ok!", true, AlertButton::Style::defaultStyle, {}};
}

LoginAlertsBuilder loginAlert(const VexloApiUser::Error& error)
{
    if (const auto* missing = error.as<VexloApiUser::ConfigurationError>();
        missing && missing->setting == VexloApiUser::ConfigurationError::Setting::serviceAccount) {
        return LoginAlertsBuilder::Case::reminderNotAvailable;
    }
    const auto* httpError = error.as<VexloHttpFetcher::HTTPError>();
    if (!httpError) {
        return LoginAlertsBuilder::Case::genericError;
    }
    const auto& userInfo = httpError->userInfo();
    // The object test comes first because looking up a key makes sense only on a JSON object.
    if (!userInfo.is_object() || userInfo.empty() || !userInfo.contains("jsonData")) {
        return LoginAlertsBuilder::Case::genericError;
    }
    const auto& jsonData = userInfo.at("jsonData");
    if (!jsonData.is_object()) {
        return LoginAlertsBuilder::Case::genericError;
    }
    // One value that is not a string makes the whole body generic:
    // {"error":"invalid_grant","code":400} gives genericError although the reason is present. The
    // check also guarantees that reading "error" as a string below cannot throw.
    for (const auto& [name, value] : jsonData.items()) {
        if (!value.is_string()) {
            return LoginAlertsBuilder::Case::genericError;
        }
    }
    LogCentral::Logger::debug([&] { return jsonData.dump(); }, __FILE__, "loginAlert(for:)", bundleIdentifier);
    const auto found = jsonData.find("error");
    // {"error":"invalid_grant"} gives loginFailCredentials. An empty object passes the loop, has
    // no "error" entry and ends as genericError.
    if (found != jsonData.end() && found->get<std::string>() == "invalid_grant") {
        return LoginAlertsBuilder::Case::loginFailCredentials;
    }
    return LoginAlertsBuilder::Case::genericError;
}

} // namespace VexloAuth
