/*
 * Turns one user operation, held as a variant in `m_case`, into the parts of an HTTP request:
 * method, base URL, path, parameters, token and body type. Each part comes from its own look at
 * the same variant, so the answers have to agree for a given case: the five cases named by
 * `usesIdentityServer` take paths under `realmPath`, the other four take paths under "users/".
 * Base URLs come from the user defaults through a process-wide cache guarded by mutexes.
 */
#include "VexloApiUser/APIUser.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "Foundation/UrlEncoding.h"
#include "Foundation/UserDefaults.h"

namespace VexloApiUser {

namespace {

// Merges several lambdas into one visitor for `std::visit`. A lambda for an exact type wins over
// the `const auto&` one, so the generic lambda acts as the default. A new alternative in the
// variant therefore compiles without a warning and takes that default in `method`, `path`,
// `parameters`, `token` and `typeBody`; check all five when adding one.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

const std::string kTokenPath = std::string(APIUser::realmPath) + "/protocol/openid-connect/token";
const std::string kAuthPath = std::string(APIUser::realmPath) + "/protocol/openid-connect/auth";
const std::string kLogoutPath = std::string(APIUser::realmPath) + "/protocol/openid-connect/logout";

// Only the user name is encoded, so a "/" inside it cannot add a path level; `rest` is appended as
// it stands and must bring its own slash. For "ana" and "/forgot-password" the result is
// "users/ana/forgot-password".
std::string usersPath(const std::string& username, std::string_view rest = {})
{
    return "users/" + Foundation::UrlEncoding::encodePathSegment(username) + std::string(rest);
}

// A user default read once it is set, and kept for the life of the process.
std::optional<std::string> cachedDefault(const char* key, std::mutex& mutex, std::optional<std::string>& cached)
{
    const std::scoped_lock lock(mutex);
    // A missing setting is not remembered, so a later call looks again. Once a value has been
    // found, changing the default has no effect until the process restarts.
    if (!cached) {
        if (auto value = Foundation::UserDefaults::standard()->string(key)) {
            cached = std::move(*value);
        }
    }
    return cached;
}

} // namespace

std::optional<std::string> APIUser::identityBaseURL()
{
    // The mutex and the cache belong to this function alone; sharing them with `userApiBaseURL`
    // would make one setting answer for the other.
    static std::mutex mutex;
    static std::optional<std::string> cached;
    return cachedDefault(identityBaseURLKey, mutex, cached);
}

std::optional<std::string> APIUser::userApiBaseURL()
{
    static std::mutex mutex;
    static std::optional<std::string> cached;
    return cachedDefault(userApiBaseURLKey, mutex, cached);
}

std::string APIUser::redirectURI(std::string_view bundleIdentifier)
{
    std::string identifier(bundleIdentifier.empty() ? std::string_view(fallbackBundleIdentifier) : bundleIdentifier);
    // The lambda takes `unsigned char` because `std::tolower` is undefined for negative values,
    // which a plain `char` above 127 can be.
    std::ranges::transform(identifier, identifier.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return identifier + "://oauth2Callback";
}

APIUser::RefreshTokenSubject& APIUser::ObservableRefreshToken()
{
    // One subject for the whole process, built on the first call; every caller gets a reference to
    // the same object.
    static RefreshTokenSubject subject;
    return subject;
}

bool APIUser::usesIdentityServer() const noexcept
{
    // Decides which base URL `baseURL` picks. A case added here also needs a path below
    // `realmPath`, or the request would combine one server's address with the other's path.
    return std::holds_alternative<LoginUser>(m_case) || std::holds_alternative<LoginSocial>(m_case) ||
           std::holds_alternative<LoginWithCode>(m_case) || std::holds_alternative<RefreshToken>(m_case) ||
           std::holds_alternative<Logout>(m_case);
}

std::string_view APIUser::caseName() const noexcept
{
    // The names are looked up by the variant's index, so their order must be that of its
    // alternatives; reordering one without the other mislabels cases silently. An index outside
    // the nine makes `at` throw, which ends the process because the method is `noexcept`.
    static constexpr std::array<std::string_view, 9> names{"loginUser",    "loginSocial",        "loginWithCode",
                                                           "refreshToken", "getUserProfile",     "createUser",
                                                           "updateUser",   "sendForgotPassword", "logout"};
    return names.at(m_case.index());
}

VexloHttpFetcher::Method APIUser::method() const
{
    using VexloHttpFetcher::Method;
    return std::visit(Overloaded{
                          [](const LoginSocial&) { return Method::GET; },
                          [](const GetUserProfile&) { return Method::GET; },
                          [](const UpdateUser&) { return Method::PUT; },
                          [](const auto&) { return Method::POST; },
                      },
                      m_case);
}

std::string APIUser::path() const
{
    // The default is the token endpoint, shared by password sign-in, code exchange and refresh;
    // what tells them apart is "grant_type" in `parameters`. Creation uses the bare "users/"
    // because the new user name travels in the body.
    return std::visit(Overloaded{
                          [](const LoginSocial&) -> std::string { return kAuthPath; },
                          [](const GetUserProfile& c) { return usersPath(c.username); },
                          [](const CreateUser&) -> std::string { return "users/"; },
                          [](const UpdateUser& c) { return usersPath(c.username); },
                          [](const SendForgotPassword& c) { return usersPath(c.username, "/forgot-password"); },
                          [](const Logout&) -> std::string { return kLogoutPath; },
                          [](const auto&) -> std::string { return kTokenPath; },
                      },
                      m_case);
}

nlohmann::json APIUser::parameters() const
{
    using nlohmann::json;
    // Each braced list consists of pairs that start with a string, which nlohmann::json reads as
    // an object; a list of any other shape would become an array. An update whose dictionary is
    // not an object is sent as an empty object, and profile and forgotten-password requests have
    // no parameters.
    return std::visit(
        Overloaded{
            [](const LoginUser& c) {
                return json{{"grant_type", "password"},
                            {"client_id", appClientId},
                            {"scope", "offline_access"},
                            {"username", c.user},
                            {"password", c.password}};
            },
            [](const LoginSocial& c) {
                // These become the query of the page the browser opens. The server hands "state"
                // back in the callback, where `AuthorizationRequest::code` compares it, and
                // "kc_idp_hint" takes the rider straight to the chosen provider.
                json parameters{{"response_type", "code"}, {"client_id", thirdPartyClientId},
                                {"login", "true"},         {"redirect_uri", c.redirectURI},
                                {"scope", "openid"},       {"kc_idp_hint", c.provider},
                                {"state", c.state}};
                // The challenge and its method go together or not at all. "S256" matches the
                // SHA-256 digest that `AuthorizationRequest::codeChallenge` computes.
                if (!c.codeChallenge.empty()) {
                    parameters["code_challenge"] = c.codeChallenge;
                    parameters["code_challenge_method"] = "S256";
                }
                return parameters;
            },
            [](const LoginWithCode& c) {
                // OAuth ties a code to the client and redirect address it was issued for, so both
                // must equal those sent by the `LoginSocial` case.
                json parameters{{"grant_type", "authorization_code"},
                                {"client_id", thirdPartyClientId},
                                {"redirect_uri", c.redirectURI},
                                {"code", c.code}};
                // Needed exactly when the authorisation step sent a challenge; the server hashes
                // this verifier and compares the two.
                if (!c.codeVerifier.empty()) {
                    parameters["code_verifier"] = c.codeVerifier;
                }
                return parameters;
            },
            [](const RefreshToken& c) {
                return json{
                    {"grant_type", "refresh_token"}, {"client_id", appClientId}, {"refresh_token", c.refreshToken}};
            },
            [](const CreateUser& c) {
                json parameters{
                    {originKey, "MOBILE"}, {"username", c.username}, {"password", c.password}, {"risksAccepted", true}};
                // An absent name is left out of the body instead of being sent as null; the
                // surname is handled the same way.
                if (c.name) {
                    parameters["firstName"] = *c.name;
                }
                if (c.surname) {
                    parameters["surname"] = *c.surname;
                }
                return parameters;
            },
            [](const UpdateUser& c) { return c.dictionary.is_object() ? c.dictionary : json::object(); },
            [](const Logout& c) {
                return json{{"client_id", appClientId}, {"refresh_token", c.refreshToken}};
            },
            [](const auto&) { return json::object(); },
        },
        m_case);
}

std::optional<std::string> APIUser::token() const
{
    // The optional is always filled: the four sign-in and refresh cases give an empty string, so
    // callers have to test for emptiness and not just for presence.
    return std::visit(Overloaded{
                          [](const GetUserProfile& c) { return c.accessToken; },
                          [](const CreateUser& c) { return c.accessToken; },
                          [](const UpdateUser& c) { return c.accessToken; },
                          [](const SendForgotPassword& c) { return c.accessToken; },
                          [](const Logout& c) { return c.accessToken; },
                          [](const auto&) { return std::string(); },
                      },
                      m_case);
}

std::string APIUser::baseURL() const
{
    // A setting that is not there yields an empty string and no error, so the caller has to notice
    // it before sending.
    return (usesIdentityServer() ? identityBaseURL() : userApiBaseURL()).value_or("");
}

std::optional<VexloHttpFetcher::TypeBody> APIUser::typeBody() const
{
    using VexloHttpFetcher::TypeBody;
    // Creation and update send JSON. Forgotten password is a POST but counts as `URL`, as it has
    // no parameters to put in a body. The default covers the three token requests and sign-out.
    return std::visit(Overloaded{
                          [](const LoginSocial&) { return TypeBody::URL; },
                          [](const GetUserProfile&) { return TypeBody::URL; },
                          [](const SendForgotPassword&) { return TypeBody::URL; },
                          [](const CreateUser&) { return TypeBody::JSON; },
                          [](const UpdateUser&) { return TypeBody::JSON; },
                          [](const auto&) { return TypeBody::SERIAL; },
                      },
                      m_case);
}

} // namespace VexloApiUser
