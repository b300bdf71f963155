#include "Containers/AppContext.h"

#include <utility>

#include "Analytics/AnalyticsInstance.h"
#include "Analytics/ManagerAnalyticsService.h"
#include "Containers/AppContainer.h"
#include "Containers/GlobalSubscribers.h"
#include "Dispatch/DispatchQueue.h"
#include "Domain/AuthenticationAdapter.h"
#include "Domain/AuthorisedFetcher.h"
#include "Domain/InstructorService.h"
#include "Domain/TokenRefresher.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/Fail.h"
#include "Reactive/WhileAlive.h"
#include "Settings/MarkdownDownlaoder.h"
#include "VexloApiUser/Error.h"
#include "VexloApiUser/UserClient.h"
#include "VexloAuth/AuthContainer.h"
#include "VexloAuth/Authentication.h"
#include "VexloAuth/DoLogoutUserCase.h"
#include "VexloContainer/ManagerContainer.h"
#include "VexloContainer/User.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloKeychain/KeychainConstants.h"
#include "VexloKeychain/KeychainController.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/QueryBuilder.h"
#include "VexloKeychain/SecureEnclaveHelper.h"
#include "VexloKeychain/SecureManager.h"

namespace VexloContainers {

AppContext::AppContext(Dependencies dependencies)
    : m_managerStates(std::make_shared<VexloUseCases::ManagerStates>()),
      m_gameController(std::move(dependencies.gameController)), m_useCases(std::move(dependencies.useCases)),
      m_analytics(dependencies.analytics),
      // The process's main queue unless the program gives its own: every part the context and the
      // rider's containers build is handed this one.
      m_main(dependencies.appManager.main ? dependencies.appManager.main : &Dispatch::DispatchQueue::main())
{
    // The order matters: each service is built from those before it, and the application
    // manager's start-up (last) uses them all.
    // 1. The HTTP client. The identity server's requests go over it as they are; the rider's
    // clients go over the same transport with the session's token (below, once the session is).
    auto transport = std::move(dependencies.client);
    m_client = transport;
    // The legal texts' downloader, kept for the context's life; nothing starts it.
    m_markdownDownlaoder = std::make_shared<VexloSettings::MarkdownDownlaoder>(
        transport ? transport->fetcher() : nullptr, std::move(dependencies.publicStorageBaseURL), *m_main);
    // 2. The local store, not loaded yet (the start-up loads it).
    m_managerContainer = std::make_unique<VexloContainer::ManagerContainer>(dependencies.nameStack);
    // 3, 4. The keychain's queries and manager.
    auto queryBuilder = std::make_shared<VexloKeychain::QueryBuilder>(
        std::string(VexloKeychain::KeychainConstants::serviceName), dependencies.keychainAccessGroup);
    m_secureManager =
        dependencies.keychainStorage
            ? std::make_unique<VexloKeychain::SecureManager>(VexloKeychain::SecureEnclaveHelper::accessControl(),
                                                             std::move(queryBuilder),
                                                             std::move(dependencies.keychainStorage))
            : std::make_unique<VexloKeychain::SecureManager>(VexloKeychain::SecureEnclaveHelper::accessControl(),
                                                             std::move(queryBuilder));
    // The keychain's first read runs on its own worker and may wait for the keyring's unlock
    // prompt; its end is told on the main queue.
    Dispatch::Scheduler& main = *m_main;
    // `m_alive` stands for this context: it goes first when the context does.
    m_secureManager->store().storage()->whenReady([&main, alive = std::weak_ptr<bool>(m_alive), this] {
        main.schedule(Reactive::whileAlive(alive, [this](bool&) {
            // Secrets kept for this run only (no Secret Service, or a keyring left locked):
            // the rider is told, once.
            if (auto volatileStorage = m_secureManager->takeVolatileStorageNotice()) {
                notice = std::move(*volatileStorage);
            }
            keychainIsReady = true;
        }));
    });
    // 5. The authentication container over the identity client.
    m_identityClient =
        std::make_shared<const VexloApiUser::UserClient>(transport, std::move(dependencies.serviceAccount));
    m_userClient = m_identityClient;
    m_webAuthenticationSessions = dependencies.webAuthenticationSessions;
    m_authContainer = std::make_unique<VexloAuth::AuthContainer>(
        *m_identityClient, *m_secureManager,
        dependencies.introVideoURL ? std::move(*dependencies.introVideoURL)
                                   : Foundation::Url::parse("file:///dev/null").value(),
        std::move(dependencies.identityHost), std::move(dependencies.webAuthenticationSessions));
    // 6, 7. The application manager, which owns the device manager from now on; its outcomes go to
    // the context's main scheduler.
    dependencies.appManager.main = m_main;
    m_appManager =
        std::make_shared<AppManagerImpl>(std::move(dependencies.deviceManager), std::move(dependencies.appManager));
    // 8, 9. The session facade.
    m_authentication = std::make_unique<VexloAuth::Authentication>(*m_authContainer);
    // The session's token for every request of the rider's clients, renewed once for all of
    // them; an identity server that refuses the renewal signs the rider out.
    m_tokenRefresher = std::make_shared<VexloDomain::TokenRefresher>(
        VexloDomain::TokenRefresher::Dependencies{
            .authentication = std::make_shared<VexloDomain::AuthenticationAdapter>(*m_authentication),
            .identity = m_identityClient,
            .keychainController = keychainController(),
            .endSession = Reactive::whileAlive(std::weak_ptr<bool>(m_alive),
                                               [this](bool&) {
                                                   if (auto useCases = getUserUseCasesContainer()) {
                                                       useCases->getLogoutUseCase()->execute();
                                                   }
                                               }),
            .now = dependencies.tokenClock,
        },
        main);
    // The sign-in library's refresh use case asks the same refresher: one renewal, shared.
    m_authContainer->setTokenRenewal(
        [refresher = std::weak_ptr<VexloDomain::TokenRefresher>(m_tokenRefresher)](
            const std::string& rejected) -> Reactive::AnyPublisher<Reactive::Void, VexloApiUser::Error> {
            const auto shared = refresher.lock();
            if (!shared) {
                return Reactive::Fail<Reactive::Void, VexloApiUser::Error>(
                    VexloApiUser::Error(VexloApiUser::ErrorAuth::ErrorAccessTokenNotFound));
            }
            return shared->accessToken(rejected)
                .mapError([](const VexloHttpFetcher::Error& error) { return VexloApiUser::Error(error); })
                .tryMap([rejected](const VexloDomain::TokenRefresher::Token& token)
                            -> std::expected<Reactive::Void, VexloApiUser::Error> {
                    // The same token back: nothing could renew it.
                    if (!token || *token == rejected) {
                        return std::unexpected(VexloApiUser::Error(VexloApiUser::ErrorAuth::ErrorAccessTokenNotFound));
                    }
                    return Reactive::Void{};
                });
        });
    if (transport) {
        m_client = std::make_shared<const VexloHttpFetcher::Client>(
            std::make_shared<VexloDomain::AuthorisedFetcher>(transport->fetcher(), m_tokenRefresher),
            transport->reachability());
        m_userClient = std::make_shared<const VexloApiUser::UserClient>(m_client);
    }
    // 10. Analytics. Without a project token or service the service does nothing and the
    // program runs on without analytics.
    m_managerAnalyticsService = m_analytics ? std::make_unique<VexloAnalytics::ManagerAnalyticsService>(*m_analytics)
                                            : std::make_unique<VexloAnalytics::ManagerAnalyticsService>();
    if (!m_managerAnalyticsService->manager()) {
        LogCentral::Logger::error("Analytics are not available; the program runs without them", __FILE__,
                                  "init(nameStack:client:deviceManager:)", LogCentral::GenericLogIdentifier);
    }
    // 11. The manager's flags become the context's.
    m_appManager->bindAppContext(*this);
    // 12. The start-up work.
    m_appManager->setupAppContext(*this);
}

AppContext::~AppContext()
{
    // The session ends with the context: an upload under way stops before the HTTP client goes
    // with the members below (its ride stays without an address, for the next session), and
    // work kept beyond its starter (a discarded ride's deletion, a ride's upload) stops reporting
    // into the states that go with it.
    m_managerStates->uploadsInFlight.stopAll();
    GlobalSubscribers::shared().cancelAll();
    // Requests that outlive the context go without the session's token.
    m_tokenRefresher->close();
}

std::shared_ptr<VexloContainer::ObjectContext> AppContext::backgroundContext()
{
    if (!m_backgroundContext) {
        m_backgroundContext = m_managerContainer->newBackgroundContext();
    }
    return m_backgroundContext;
}

std::shared_ptr<VexloContainer::ObjectContext> AppContext::mainObjectContext() const
{
    return m_managerContainer->mainObjectContext();
}

bool AppContext::keychainIsLocked() const
{
    const auto& storage = m_secureManager->store().storage();
    return storage && storage->isLocked();
}

std::shared_ptr<VexloKeychain::KeychainController> AppContext::keychainController()
{
    return m_authContainer->resolveKeychainController();
}

std::optional<std::string> AppContext::accessToken() const
{
    return m_authentication->getAccesstoken();
}

std::optional<std::string> AppContext::refreshToken() const
{
    return m_authentication->getRefreshToken();
}

std::optional<std::string> AppContext::username() const
{
    return m_authentication->username();
}

std::optional<Foundation::Uuid> AppContext::userId() const
{
    return m_authentication->userId();
}

std::shared_ptr<VexloAuth::DoLogoutUserCase> AppContext::makeDoLogoutUserCase()
{
    return m_authContainer->resolveDoLogoutUserCase();
}

void AppContext::setAppContainer(std::shared_ptr<AppContainer> container)
{
    appContainer = std::move(container);
    m_managerStates->removeAll();
}

void AppContext::resetSession()
{
    // Nothing more of this rider's reaches the service: an upload under way stops, and its ride
    // is offered again at the rider's next session.
    m_managerStates->uploadsInFlight.stopAll();
    GlobalSubscribers::shared().cancelAll();
    // Off the UI thread; the controller logs a refusal.
    keychainController()->removeInBackground(std::nullopt, nullptr);
    if (auto container = appContainer.get()) {
        container->resetContainers();
    }
    setAppContainer(nullptr);
    m_authentication->setUserId(std::nullopt);
    // The biometric re-login offers itself for the rider whose password the sign-out kept.
    if (!m_usernameKeptForReLogin) {
        m_authentication->setUsername(std::nullopt);
    }
}

void AppContext::showNotice(std::string key)
{
    notice = std::move(key);
}

std::shared_ptr<AppContainer> AppContext::createAppContainerIfNeeded(const std::shared_ptr<VexloContainer::User>& user)
{
    // One container per session: the sign-out drops it before another rider can sign in.
    if (auto current = appContainer.get()) {
        return current;
    }
    setAppContainer(AppContainer::create(user, *this));
    return appContainer.get();
}

std::shared_ptr<UserUseCasesContainer> AppContext::getUserUseCasesContainer()
{
    return m_useCases ? m_useCases->makeUserUseCasesContainer(*this) : nullptr;
}

void AppContext::fetchAllInstructors(VexloDomain::InstructorService& instructorService)
{
    auto download = instructorService.fetchAllInstructorsPublisher();
    if (!download) {
        return;
    }
    m_subscribers.insert(download->sink(
        [](const Reactive::Completion<std::string>& completion) {
            LogCentral::Logger::debug(completion.isFailure() ? "Error " + completion.error() : std::string("Finished"),
                                      __FILE__, "fetchAllInstructors(_:)", LogCentral::GenericLogIdentifier);
        },
        [](const VexloDomain::InstructorService::Instructors&) {}));
}

} // namespace VexloContainers
