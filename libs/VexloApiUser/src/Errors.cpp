/*
 * Gives the module's different error types one common form: an `ErrorValue` with a domain, a
 * number and an empty or passed-on payload, plus a readable text. `Error` holds one of them in a
 * variant, and its two methods visit it and hand over to the helpers and overloads above them.
 */
#include <string>
#include <type_traits>
#include <variant>

#include "VexloApiUser/ClientErrors.h"
#include "VexloApiUser/ConfigurationError.h"
#include "VexloApiUser/Error.h"
#include "VexloApiUser/ErrorAuth.h"
#include "VexloApiUser/TokenError.h"
#include "VexloApiUser/TokenHelperError.h"

namespace VexloApiUser {

namespace {

// The code is the enumerator's number, so reordering or inserting enumerators changes the codes
// that callers see.
template <class E>
VexloHttpFetcher::ErrorValue caseValue(const char* domain, E error)
{
    return VexloHttpFetcher::ErrorValue{domain, static_cast<int>(error), nlohmann::json::object()};
}

// The texts are written as the start of a sentence that `ConfigurationError::description`
// completes, as in "The service account is not configured".
const char* settingName(ConfigurationError::Setting setting)
{
    switch (setting) {
    case ConfigurationError::Setting::identityBaseURL:
        return "The identity server's base URL (\"k_BASE_URL_KEY_CLOAK\")";
    case ConfigurationError::Setting::userApiBaseURL:
        return "The user API's base URL (\"k_BASE_URL\")";
    case ConfigurationError::Setting::serviceAccount:
        return "The service account";
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn about an enumerator left out.
    return "A setting";
}

} // namespace

VexloHttpFetcher::ErrorValue errorValue(ClientErrors error)
{
    return caseValue("ClientErrors", error);
}
VexloHttpFetcher::ErrorValue errorValue(TokenHelperError error)
{
    return caseValue("TokenHelperError", error);
}
VexloHttpFetcher::ErrorValue errorValue(ErrorAuth error)
{
    return caseValue("ErrorAuth", error);
}

std::string ConfigurationError::description() const
{
    return std::string(settingName(setting)) + " is not configured";
}

// Returns string literals, so the pointer stays valid for the whole run and nobody frees it.
const char* toString(TokenError::Kind kind) noexcept
{
    switch (kind) {
    case TokenError::Kind::keyUnavailable:
        return "keyUnavailable";
    case TokenError::Kind::signatureRejected:
        return "signatureRejected";
    case TokenError::Kind::malformedToken:
        return "malformedToken";
    case TokenError::Kind::invalidBase64:
        return "invalidBase64";
    case TokenError::Kind::invalidHeader:
        return "invalidHeader";
    case TokenError::Kind::invalidPayload:
        return "invalidPayload";
    case TokenError::Kind::signatureCheckFailed:
        return "signatureCheckFailed";
    case TokenError::Kind::tokenExpired:
        return "tokenExpired";
    case TokenError::Kind::expirationMissing:
        return "expirationMissing";
    case TokenError::Kind::foreignIssuer:
        return "foreignIssuer";
    case TokenError::Kind::foreignAudience:
        return "foreignAudience";
    case TokenError::Kind::foreignClient:
        return "foreignClient";
    case TokenError::Kind::notAnAccessToken:
        return "notAnAccessToken";
    }
    return "unknown";
}

std::string TokenError::description() const
{
    std::string text = toString(kind);
    // The local `text` hides the member of the same name, hence `this->`. With a member text of
    // "bad alg" and kind `invalidHeader` the result is "invalidHeader: bad alg"; with an empty one
    // the kind stands alone.
    if (!this->text.empty()) {
        text.append(": ").append(this->text);
    }
    return text;
}

VexloHttpFetcher::ErrorValue Error::errorValue() const
{
    return std::visit(
        [](const auto& error) -> VexloHttpFetcher::ErrorValue {
            using T = std::decay_t<decltype(error)>;
            if constexpr (std::is_same_v<T, VexloHttpFetcher::Error>) {
                // An HTTP error keeps its own value, so its domain and code reach the caller
                // unchanged.
                if (const auto* http = error.template as<VexloHttpFetcher::HTTPError>()) {
                    return http->value();
                }
                // Other fetcher errors are told apart only by their position in that library's
                // variant, so the number follows the order of its alternatives.
                return VexloHttpFetcher::ErrorValue{"VexloHttpFetcher", static_cast<int>(error.value().index()),
                                                    nlohmann::json::object()};
            } else if constexpr (std::is_same_v<T, TokenError>) {
                // Only the kind survives here; the detail text is available through
                // `localizedDescription`.
                return caseValue("TokenError", error.kind);
            } else if constexpr (std::is_same_v<T, ConfigurationError>) {
                return caseValue("ConfigurationError", error.setting);
            } else {
                // The qualification is required: inside a member, plain `errorValue` would find
                // `Error::errorValue` and hide the free overloads. A new enum alternative needs
                // such an overload to compile.
                return VexloApiUser::errorValue(error);
            }
        },
        m_value);
}

std::string Error::localizedDescription() const
{
    return std::visit(
        [](const auto& error) -> std::string {
            using T = std::decay_t<decltype(error)>;
            if constexpr (std::is_same_v<T, VexloHttpFetcher::Error>) {
                return error.localizedDescription();
            } else if constexpr (std::is_same_v<T, TokenError> || std::is_same_v<T, ConfigurationError>) {
                return error.description();
            } else {
                // The plain enums have no `description`, so their text comes from the `ErrorValue`
                // built for them.
                return VexloApiUser::errorValue(error).localizedDescription();
            }
        },
        m_value);
}

} // namespace VexloApiUser
