#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Components/ActivityAndAnalytics.h"
#include "Components/MediaItemAndAnalytics.h"
#include "Containers/AppManagerImpl.h"
#include "Containers/Deeplinker.h"
#include "Containers/UseCaseFactories.h"
#include "Devices/GameControllerWatcher.h"
#include "Domain/LogManager.h"
#include "Foundation/Url.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "UseCases/ManagerStates.h"
#include "UseCases/SessionContext.h"
#include "VexloApiUser/ServiceAccount.h"
#include "VexloApiUser/WebAuthenticationSession.h"
#include "VexloContainer/Date.h"

namespace VexloAnalytics {
class AnalyticsInstance;
class ManagerAnalyticsService;
} // namespace VexloAnalytics
namespace VexloApiUser {
class UserClient;
}
namespace VexloAuth {
class AuthContainer;
class Authentication;
} // namespace VexloAuth
namespace VexloConnDevice {
class DeviceManager;
}
namespace VexloContainer {
class ManagerContainer;
class ObjectContext;
class User;
} // namespace VexloContainer
namespace VexloDomain {
class InstructorService;
class TokenRefresher;
} // namespace VexloDomain
namespace VexloHttpFetcher {
class Client;
}
namespace VexloSettings {
class MarkdownDownlaoder;
}
namespace VexloKeychain {
class KeychainController;
class KeychainStorage;
class SecureManager;
} // namespace VexloKeychain

namespace VexloContainers {

class AppContainer;

/// The root of the program's object graph, one per process. It builds, in a fixed order, and
/// owns the long-lived services (state registry, local store, keychain, authentication, the
/// application manager with the device manager, analytics, log manager, game controllers),
/// republishes the start-up flags, holds the signed-in rider's AppContainer while there is one
/// and tears the session down at sign-out. Its construction starts the start-up work.
/// Thread contract: the main thread; every published property changes there.
class AppContext final : public VexloUseCases::SessionContext {
public:
    /// What the program gives the context (the tests give their own).
    struct Dependencies {
        /// The store's name: "<nameStack>.sqlite".
        std::string nameStack = "vexlo3";
        /// The program's one HTTP client.
        std::shared_ptr<const VexloHttpFetcher::Client> client;
        /// The device-connection manager over the device library's binding.
        std::shared_ptr<VexloConnDevice::DeviceManager> deviceManager;
        /// Where secrets are kept; null: the Secret Service when there is one, else memory.
        std::shared_ptr<VexloKeychain::KeychainStorage> keychainStorage;
        /// The keychain's access group, if the deployment sets one.
        std::optional<std::string> keychainAccessGroup;
        /// The public storage's address, under which the legal texts' index lies; none: its
        /// download fails.
        std::optional<Foundation::Url> publicStorageBaseURL;
        /// The sign-in screens' welcome video; none: an empty one.
        std::optional<Foundation::Url> introVideoURL;
        /// The host under which the rider's password is kept (the identity server's).
        std::string identityHost;
        /// The identity server's service account (a deployment value; none: registration and
        /// password reminders report that they are unavailable).
        std::optional<VexloApiUser::ServiceAccount> serviceAccount;
        VexloApiUser::WebAuthenticationSessionFactory webAuthenticationSessions;
        /// None: no game controllers are watched.
        std::shared_ptr<VexloDevices::GameControllerWatcher> gameController;
        /// The use-case layer's builders; none: no use case can be built (no rider container).
        std::shared_ptr<UseCaseFactories> useCases;
        /// Store folder, installed version, version service, schedulers of the start-up work.
        AppManagerImpl::Settings appManager;
        /// Null: the process's analytics.
        VexloAnalytics::AnalyticsInstance* analytics = nullptr;
        /// The time the session's tokens are checked against; null: the system clock.
        std::function<std::chrono::system_clock::time_point()> tokenClock;
    };

    explicit AppContext(Dependencies dependencies);
    ~AppContext() override;
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    /// A deep linker of the context's own (the window's screens use the program's).
    Deeplinker deeplinker;
    Reactive::Published<bool> persistentStoreIsReady{objectWillChange, false};
    Reactive::Published<bool> checkingVersion{objectWillChange, true};
    Reactive::Published<bool> needUpdate{objectWillChange, false};
    Reactive::Published<bool> errorNotReachibility{objectWillChange, false};
    /// True once the keychain has read what it keeps, which may wait for the rider to answer the
    /// keyring's unlock prompt: until then the window shows the logo, so the UI thread never waits
    /// on a secret.
    Reactive::Published<bool> keychainIsReady{objectWillChange, false};
    /// Why the local store could not be loaded, for the shell to show; none otherwise.
    Reactive::Published<std::optional<std::string>> persistentStoreError{objectWillChange, std::nullopt};
    /// What the rider is told over whatever the window shows, a string-table key, until they
    /// dismiss it (assign none): that the keychain keeps secrets for this run only, that the
    /// keyring kept what a sign-out removes, that the service refused the session.
    Reactive::Published<std::optional<std::string>> notice{objectWillChange, std::nullopt};
    /// The signed-in rider's container. Assign through setAppContainer, which empties the state
    /// registry after every assignment.
    Reactive::Published<std::shared_ptr<AppContainer>> appContainer{objectWillChange, nullptr};
    /// A saved ride to show as its summary: set 1 s after the workout closes; the signed-in shell
    /// takes it, empties it and opens the activity.
    Reactive::Published<std::optional<VexloComponents::ActivityAndAnalytics>> showSummary{objectWillChange,
                                                                                          std::nullopt};

    /// The legal texts' downloader, made with the context; nothing in the program starts it.
    [[nodiscard]] const std::shared_ptr<VexloSettings::MarkdownDownlaoder>& markdownDownlaoder() const
    {
        return m_markdownDownlaoder;
    }
    [[nodiscard]] VexloUseCases::ManagerStates& managerStates() const { return *m_managerStates; }
    [[nodiscard]] VexloUseCases::ManagerStates& getManagerStates() const { return *m_managerStates; }
    [[nodiscard]] const std::shared_ptr<VexloUseCases::ManagerStates>& sharedManagerStates() const
    {
        return m_managerStates;
    }
    [[nodiscard]] VexloContainer::ManagerContainer& managerContainer() override { return *m_managerContainer; }
    [[nodiscard]] const VexloDomain::LogManager& logManager() const { return m_logManager; }
    [[nodiscard]] VexloKeychain::SecureManager& secureManager() const { return *m_secureManager; }
    [[nodiscard]] VexloAnalytics::ManagerAnalyticsService& managerAnalyticsService() const
    {
        return *m_managerAnalyticsService;
    }
    /// The rider's HTTP client: requests with a bearer token carry the session's, renewed when it
    /// is about to expire and after a 401 (see `TokenRefresher`); others go as they are.
    [[nodiscard]] const std::shared_ptr<const VexloHttpFetcher::Client>& client() const { return m_client; }
    /// The session's token rule, one for every client.
    [[nodiscard]] const std::shared_ptr<VexloDomain::TokenRefresher>& tokenRefresher() const override
    {
        return m_tokenRefresher;
    }
    [[nodiscard]] VexloAuth::AuthContainer& authContainer() const { return *m_authContainer; }
    [[nodiscard]] VexloAuth::Authentication& authentication() const { return *m_authentication; }
    /// True when the keyring stayed locked at the start (its unlock prompt refused): the stored
    /// session cannot be read in this run, and is kept for the next one.
    [[nodiscard]] bool keychainIsLocked() const;
    [[nodiscard]] VexloDevices::GameControllerWatcher* gameController() const { return m_gameController.get(); }
    [[nodiscard]] AppManager& appManager() const { return *m_appManager; }
    [[nodiscard]] AppManagerImpl& appManagerImpl() const { return *m_appManager; }
    [[nodiscard]] UseCaseFactories* useCases() const { return m_useCases.get(); }
    /// The scheduler of the main thread every part of the session is built on (the start-up's).
    [[nodiscard]] Dispatch::Scheduler& mainScheduler() const { return *m_main; }
    /// The browser sessions of sign-in, registration and network links (empty when none given).
    [[nodiscard]] const VexloApiUser::WebAuthenticationSessionFactory& webAuthenticationSessions() const
    {
        return m_webAuthenticationSessions;
    }
    /// The analytics the context was given; null: the process's.
    [[nodiscard]] VexloAnalytics::AnalyticsInstance* analyticsInstance() const { return m_analytics; }

    /// The process's one background object context, made at the first read (once the store is
    /// loaded) and never replaced. Null before the store is loaded.
    [[nodiscard]] std::shared_ptr<VexloContainer::ObjectContext> backgroundContext() override;
    /// The store's main object context; null before the store is loaded.
    [[nodiscard]] std::shared_ptr<VexloContainer::ObjectContext> mainObjectContext() const;
    /// A new keychain controller on every read.
    [[nodiscard]] std::shared_ptr<VexloKeychain::KeychainController> keychainController() override;
    [[nodiscard]] std::optional<std::string> accessToken() const;
    [[nodiscard]] std::optional<std::string> refreshToken() const;

    // --- The session as the session use cases read it -------------------------------------------
    [[nodiscard]] std::optional<std::string> getAccesstoken() const override { return accessToken(); }
    [[nodiscard]] std::optional<std::string> getRefreshToken() const override { return refreshToken(); }
    [[nodiscard]] std::optional<std::string> username() const override;
    [[nodiscard]] std::optional<Foundation::Uuid> userId() const override;
    [[nodiscard]] std::shared_ptr<VexloAuth::DoLogoutUserCase> makeDoLogoutUserCase() override;
    /// The user API over the rider's client (the identity operations go over the plain one).
    [[nodiscard]] std::shared_ptr<const VexloApiUser::UserClient> userClient() override { return m_userClient; }

    /// Start times of the activities deleted while the program runs.
    std::vector<VexloContainer::Date> deletedActivities;

    /// Stops the uploads under way, cancels the program-wide subscriptions, removes the stored
    /// tokens (on the keychain's writer, without waiting; a refusal is logged), tears the rider's
    /// container down and drops it, and forgets the signed-in user's identifier and name (the name
    /// not while it is kept for the re-login).
    void resetSession() override;
    void keepUsernameForReLogin(bool kept) override { m_usernameKeptForReLogin = kept; }
    /// Sets `notice`.
    void showNotice(std::string key) override;
    /// Builds the rider's container unless one exists (whoever's it is); the registry is emptied
    /// either way. None when it cannot be built (no user name, no tokens, no use cases).
    std::shared_ptr<AppContainer> createAppContainerIfNeeded(const std::shared_ptr<VexloContainer::User>& user);
    /// A new set of the session's use cases on every call; none without the use-case layer.
    [[nodiscard]] std::shared_ptr<UserUseCasesContainer> getUserUseCasesContainer();
    /// Downloads every instructor into the store through `instructorService`, for as long as the
    /// context lives; its end is logged at debug level. Nothing happens while signed out.
    void fetchAllInstructors(VexloDomain::InstructorService& instructorService);

private:
    void setAppContainer(std::shared_ptr<AppContainer> container);

    std::shared_ptr<VexloUseCases::ManagerStates> m_managerStates;
    VexloDomain::LogManager m_logManager;
    std::shared_ptr<VexloDevices::GameControllerWatcher> m_gameController;
    std::shared_ptr<const VexloHttpFetcher::Client> m_client;
    std::shared_ptr<VexloSettings::MarkdownDownlaoder> m_markdownDownlaoder;
    std::unique_ptr<VexloContainer::ManagerContainer> m_managerContainer;
    /// Sign-in, refresh, sign-out and the service account's requests, over the plain transport.
    std::shared_ptr<const VexloApiUser::UserClient> m_identityClient;
    std::shared_ptr<const VexloApiUser::UserClient> m_userClient;
    VexloApiUser::WebAuthenticationSessionFactory m_webAuthenticationSessions;
    std::unique_ptr<VexloKeychain::SecureManager> m_secureManager;
    std::unique_ptr<VexloAuth::AuthContainer> m_authContainer;
    std::shared_ptr<AppManagerImpl> m_appManager;
    std::unique_ptr<VexloAuth::Authentication> m_authentication;
    bool m_usernameKeptForReLogin = false;
    std::shared_ptr<VexloDomain::TokenRefresher> m_tokenRefresher;
    std::unique_ptr<VexloAnalytics::ManagerAnalyticsService> m_managerAnalyticsService;
    std::shared_ptr<UseCaseFactories> m_useCases;
    VexloAnalytics::AnalyticsInstance* m_analytics = nullptr;
    Dispatch::Scheduler* m_main;
    std::shared_ptr<VexloContainer::ObjectContext> m_backgroundContext;
    /// Gone with the context: what the keychain's worker hands to the main queue checks it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    /// The instructors' downloads.
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloContainers
