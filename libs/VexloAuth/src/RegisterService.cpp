#include "VexloAuth/RegisterService.h"

#include <cstdio>
#include <utility>

#include "Foundation/Locale.h"
#include "Foundation/UrlComponents.h"
#include "Foundation/UserDefaults.h"

namespace VexloAuth {

namespace {

constexpr const char* baseUrlKey = "k_BASE_URL_KEY_CLOAK";
constexpr const char* registrationPath = "auth/realms/vexlo/protocol/openid-connect/registrations";
constexpr const char* callbackScheme = "vexlofitness";

} // namespace

RegisterService::RegisterService(std::shared_ptr<UserRemoteApi> userRemoteApi,
                                 std::shared_ptr<LoginService> loginService,
                                 VexloApiUser::WebAuthenticationSessionFactory sessions,
                                 std::weak_ptr<VexloApiUser::PresentationContextProviding> presentationAnchor)
    : m_userRemoteApi(std::move(userRemoteApi)), m_loginService(std::move(loginService)),
      m_sessions(std::move(sessions)), m_presentationAnchor(std::move(presentationAnchor))
{}

std::optional<Foundation::Url> RegisterService::registerURL(const std::optional<std::string>& languageCode)
{
    const auto base = Foundation::UserDefaults::standard()->string(baseUrlKey);
    if (!base) {
        return std::nullopt;
    }
    auto components = Foundation::UrlComponents::parse(*base + registrationPath);
    if (!components) {
        std::fprintf(stderr, "BAD REGISTER URL\n");
        return std::nullopt;
    }
    components->queryItems = std::vector<Foundation::UrlQueryItem>{
        {"redirect_uri", std::string(callbackScheme) + "://login"},
        {"client_id", "vexlo-web"},
        {"response_type", "code"},
        {"kc_locale", languageCode && !languageCode->empty() ? *languageCode : std::string("en")},
    };
    auto url = components->url();
    if (!url) {
        std::fprintf(stderr, "BAD REGISTER URL\n");
        return std::nullopt;
    }
    return *url;
}

void RegisterService::call(Action action)
{
    const auto url = registerURL(Foundation::Locale::current().languageCode());
    if (!url || !m_sessions) {
        return;
    }
    // A session left by an earlier call is released, not cancelled.
    m_authSession =
        m_sessions(*url, callbackScheme,
                   [action = std::move(action)](std::optional<Foundation::Url> callbackURL,
                                                std::optional<VexloApiUser::WebAuthenticationSessionError> error) {
                       if (action) {
                           action(std::move(callbackURL), std::move(error));
                       }
                   });
    if (!m_authSession) {
        std::printf("Failed to start ASWebAuthenticationSession\n");
        return;
    }
    m_authSession->setPresentationContextProvider(m_presentationAnchor);
    m_authSession->setPrefersEphemeralWebBrowserSession(true);
    if (!m_authSession->start()) {
        std::printf("Failed to start ASWebAuthenticationSession\n");
    }
}

} // namespace VexloAuth
