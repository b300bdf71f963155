/*
 * Opens the registration page in a web authentication session and reports the callback address or
 * an error to the caller. Each call draws a new state and challenge, has registerURL build the
 * page address, and wraps the caller's action in a check of the answer. m_generation numbers the
 * calls so that a late answer from an earlier page is dropped, and m_authSession holds the latest
 * session while its page is open.
 */
#include "VexloAuth/RegisterService.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "BundleIdentifier.h"
#include "Foundation/Locale.h"
#include "Foundation/UrlComponents.h"
#include "Foundation/UserDefaults.h"
#include "LogCentral/Logger.h"
#include "VexloApiUser/AuthorizationRequest.h"

namespace VexloAuth {

namespace {

constexpr const char* baseUrlKey = "k_BASE_URL_KEY_CLOAK";
// Joined to the stored base without a separator, so the base has to bring its own trailing slash.
constexpr const char* registrationPath = "auth/realms/vexlo/protocol/openid-connect/registrations";
// Used both in redirect_uri and as the scheme the session waits for; the two must agree or the
// callback is not recognised.
constexpr const char* callbackScheme = "vexlofitness";

// The callback's "state" item is exactly the request's.
bool carriesState(const Foundation::Url& callbackURL, const std::string& state)
{
    const auto components = Foundation::UrlComponents::parse(callbackURL.absoluteString());
    // An address that cannot be parsed or has no query counts as a mismatch.
    if (!components || !components->queryItems) {
        return false;
    }
    // The order of the items and extra ones do not matter, but the comparison is exact: for state
    // "a1", an item with "A1" does not count.
    return std::ranges::any_of(*components->queryItems, [&](const Foundation::UrlQueryItem& item) {
        return item.name == "state" && item.value == state;
    });
}

} // namespace

RegisterService::RegisterService(std::shared_ptr<UserRemoteApi> userRemoteApi,
                                 std::shared_ptr<LoginService> loginService,
                                 VexloApiUser::WebAuthenticationSessionFactory sessions,
                                 std::weak_ptr<VexloApiUser::PresentationContextProviding> presentationAnchor)
    : m_userRemoteApi(std::move(userRemoteApi)), m_loginService(std::move(loginService)),
      m_sessions(std::move(sessions)), m_presentationAnchor(std::move(presentationAnchor))
{}

std::optional<Foundation::Url> RegisterService::registerURL(const std::optional<std::string>& languageCode,
                                                            const std::string& state, const std::string& codeChallenge)
{
    const auto base = Foundation::UserDefaults::standard()->string(baseUrlKey);
    if (!base) {
        return std::nullopt;
    }
    auto components = Foundation::UrlComponents::parse(*base + registrationPath);
    if (!components) {
        LogCentral::Logger::error("BAD REGISTER URL", __FILE__, "registerURL", bundleIdentifier);
        return std::nullopt;
    }
    // Assigning the whole list drops a query the stored base may have had. A language code that is
    // absent or empty becomes "en". S256 tells the server that the challenge is a hash of the
    // verifier, so it must stay in step with codeChallenge.
    components->queryItems = std::vector<Foundation::UrlQueryItem>{
        {"redirect_uri", std::string(callbackScheme) + "://login"},
        {"client_id", "vexlo-web"},
        {"response_type", "code"},
        {"kc_locale", languageCode && !languageCode->empty() ? *languageCode : std::string("en")},
        {"state", state},
        {"code_challenge", codeChallenge},
        {"code_challenge_method", "S256"},
    };
    // Parsing the base does not guarantee a result here, so the finished address is checked once
    // more.
    auto url = components->url();
    if (!url) {
        LogCentral::Logger::error("BAD REGISTER URL", __FILE__, "registerURL", bundleIdentifier);
        return std::nullopt;
    }
    return *url;
}

void RegisterService::call(Action action)
{
    const auto state = VexloApiUser::AuthorizationRequest::makeState();
    // The page's code is never exchanged (the rider signs in afterwards): bound to a challenge
    // whose verifier nobody keeps, it is worth nothing to whoever catches it.
    const auto challenge =
        VexloApiUser::AuthorizationRequest::codeChallenge(VexloApiUser::AuthorizationRequest::makeCodeVerifier());
    const auto url = registerURL(Foundation::Locale::current().languageCode(), state, challenge);
    // Returns before the counter moves, so a page that is already open stays the latest and can
    // still answer. The action is not called.
    if (!url || !m_sessions) {
        return;
    }
    // Only the latest page may answer: an earlier one, released below, ends as cancelled, and
    // that must not reach the rider while the new page is open.
    const auto generation = ++*m_generation;
    // Holds the counter weakly instead of the service: once the service and its counter are gone,
    // lock gives null and the answer is dropped.
    auto outcome = [action = std::move(action), latest = std::weak_ptr<std::uint64_t>(m_generation), generation,
                    state](std::optional<Foundation::Url> callbackURL,
                           std::optional<VexloApiUser::WebAuthenticationSessionError> error) {
        const auto current = latest.lock();
        // If the earlier page was number 4 and a new call has raised the counter to 5, the
        // cancellation of page 4 finds 5 and stops here.
        if (!action || !current || *current != generation) {
            return;
        }
        // Only an address is checked; an error without one, such as a cancellation, goes on to the
        // action as it came.
        if (callbackURL && !carriesState(*callbackURL, state)) {
            LogCentral::Logger::error("A registration callback without this request's state was refused", __FILE__,
                                      "call(action:)", bundleIdentifier);
            // The address is withheld, so the caller sees a failed session and not a finished
            // registration.
            action(std::nullopt, VexloApiUser::WebAuthenticationSessionError{
                                     VexloApiUser::WebAuthenticationSessionError::Code::failed, "state mismatch"});
            return;
        }
        action(std::move(callbackURL), std::move(error));
    };
    // A session left by an earlier call is released, not cancelled.
    m_authSession = m_sessions(*url, callbackScheme, std::move(outcome));
    // The factory may give no session; this is logged and the action is not called.
    if (!m_authSession) {
        LogCentral::Logger::debug("Failed to start ASWebAuthenticationSession", __FILE__, "call(action:)",
                                  bundleIdentifier);
        return;
    }
    // Both settings have to be in place before start, which opens the page. The ephemeral setting
    // asks for a browser session that does not share the rider's cookies.
    m_authSession->setPresentationContextProvider(m_presentationAnchor);
    m_authSession->setPrefersEphemeralWebBrowserSession(true);
    if (!m_authSession->start()) {
        LogCentral::Logger::debug("Failed to start ASWebAuthenticationSession", __FILE__, "call(action:)",
                                  bundleIdentifier);
    }
}

} // namespace VexloAuth
