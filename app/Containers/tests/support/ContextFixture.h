#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Analytics/AnalyticsInstance.h"
#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Domain/Deployment.h"
#include "Foundation/UserDefaults.h"
#include "Reactive/Just.h"
#include "VexloAuth/Authentication.h"
#include "VexloConnDevice/DeviceManager.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"
#include "VexloKeychain/KeychainController.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/SecureManager.h"
#include "VexloKeychain/SecureStore.h"
#include "support/FakeBinding.h"

namespace VexloContainers::testing {

/// The rider's profile as the questionnaire leaves it: risks accepted, every figure answered.
inline void answerQuestionnaire(VexloContainer::User& rider)
{
    rider.setRisksAccepted(true);
    rider.setWeight(62000);
    rider.setFcMax(186);
    rider.setFtp(215.0F);
    rider.setBirthDate(567993600000);
    rider.setHoursTraining(1);
}

/// Activity use cases whose uploads do nothing but count their cancellations; the containers
/// only hand them on.
struct IdleActivityUseCases final : VexloDomain::ActivityUseCasesContainerType {
    struct Upload final : VexloDomain::UploadActivityUseCase {
        std::shared_ptr<int> cancelled;
        Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::Activity>&,
                                         const VexloDomain::ScreenReference&, std::function<void()>) override
        {
            return Reactive::AnyCancellable([cancelled = cancelled] { ++*cancelled; });
        }
    };
    std::shared_ptr<int> cancelledUploads = std::make_shared<int>(0);

    std::unique_ptr<VexloDomain::UploadActivityUseCase> getUploadActivityUseCase() override
    {
        auto upload = std::make_unique<Upload>();
        upload->cancelled = cancelledUploads;
        return upload;
    }
    std::unique_ptr<VexloDomain::GetActivityUseCase> getGetActivityUseCase(const std::string&) override
    {
        return nullptr;
    }
};

/// A start-up step whose outcome the test decides; it counts its runs.
struct ScriptedStep final : StartUpStep {
    Reactive::AnyPublisher<Reactive::Void, StartUpError> outcome =
        Reactive::Just(Reactive::Void{}).setFailureType<StartUpError>();
    int runs = 0;
    std::vector<std::string>* order = nullptr;
    std::string name;

    Reactive::AnyPublisher<Reactive::Void, StartUpError> execute() override
    {
        ++runs;
        if (order) {
            order->push_back(name);
        }
        return outcome;
    }
};

/// A logout that signs out the way the session use case ends: the context's reset.
struct RecordingLogout final : VexloDomain::LogoutUseCase {
    AppContext* context = nullptr;
    int* runs = nullptr;
    void execute() override
    {
        ++*runs;
        if (context) {
            context->resetSession();
        }
    }
};

/// The use-case layer of the tests: each use case is present or absent as the test says.
struct FakeUseCases final : UseCaseFactories, UserUseCasesContainer {
    bool activityUseCases = true;
    /// The uploads of every activity use-case container made, cancelled so far.
    std::shared_ptr<int> cancelledUploads = std::make_shared<int>(0);
    std::shared_ptr<ScriptedStep> refresh = std::make_shared<ScriptedStep>();
    std::shared_ptr<ScriptedStep> profile = std::make_shared<ScriptedStep>();
    std::shared_ptr<ScriptedStep> instructors = std::make_shared<ScriptedStep>();
    std::shared_ptr<ScriptedStep> removal = std::make_shared<ScriptedStep>();
    bool hasLogout = true;
    int logouts = 0;
    AppContext* context = nullptr;
    std::vector<std::string> order;

    FakeUseCases()
    {
        for (auto& [step, name] : {std::pair{refresh, "refresh"}, std::pair{profile, "profile"},
                                   std::pair{instructors, "instructors"}, std::pair{removal, "removal"}}) {
            step->order = &order;
            step->name = name;
        }
    }

    std::shared_ptr<VexloDomain::ActivityUseCasesContainerType>
    makeActivityUseCasesContainer(AppContainer&, std::shared_ptr<const VexloDezedozApi::ActivityApiProvider>) override
    {
        if (!activityUseCases) {
            return nullptr;
        }
        auto made = std::make_shared<IdleActivityUseCases>();
        made->cancelledUploads = cancelledUploads;
        return made;
    }
    /// The screens' activity use cases: none, the screens' views show no activities.
    std::shared_ptr<VexloUseCases::ActivityUseCasesContainer>
    makeActivityUseCases(AppContainer&, std::shared_ptr<const VexloDezedozApi::ActivityApiProvider>) override
    {
        return nullptr;
    }
    std::shared_ptr<UserUseCasesContainer> makeUserUseCasesContainer(AppContext&) override
    {
        return std::shared_ptr<UserUseCasesContainer>(std::shared_ptr<void>(), this);
    }
    std::shared_ptr<StartUpStep> makeGetInstructorsUseCase(AppContext&) override { return instructors; }
    std::shared_ptr<StartUpStep> makeRemoveActivitiesUpdatedUseCase(AppContainer&) override { return removal; }

    std::shared_ptr<StartUpStep> getRefreshTokenUseCase() override { return refresh; }
    std::shared_ptr<StartUpStep> getGetProfileUseCase() override { return profile; }
    std::shared_ptr<VexloDomain::LogoutUseCase> getLogoutUseCase() override
    {
        if (!hasLogout) {
            return nullptr;
        }
        auto logout = std::make_shared<RecordingLogout>();
        logout->context = context;
        logout->runs = &logouts;
        return logout;
    }
};

/// The application context of the tests: the main queue on virtual time, a device manager
/// over a recording binding, an in-memory store and keychain, analytics without a project token
/// (so off), the use-case layer above, user defaults in memory and the local deployment.
class ContextFixture {
public:
    struct Options {
        std::optional<std::filesystem::path> storeDirectory;
        bool inMemoryStore = true;
        std::function<std::shared_ptr<ControlOfVersionService>()> versionService;
        std::shared_ptr<VexloDevices::GameControllerWatcher> gameController;
        /// The use-case layer in place of the fake one below.
        std::shared_ptr<UseCaseFactories> useCases;
        /// The keychain in place of one in memory.
        std::shared_ptr<VexloKeychain::KeychainStorage> keychainStorage;
        /// The application manager's background queue in place of the main queue.
        Dispatch::Scheduler* background = nullptr;
        /// The user defaults of an earlier context (a restart of the program) in place of new
        /// ones in memory.
        std::shared_ptr<Foundation::UserDefaults> defaults;
        /// The time the session's tokens are checked against; null: the system clock.
        std::function<std::chrono::system_clock::time_point()> tokenClock;
    };

    ContextFixture() : ContextFixture(Options{}) {}
    explicit ContextFixture(Options options)
        : m_binding(bindMain()),
          defaults(options.defaults ? options.defaults : Foundation::UserDefaults::makeInMemory())
    {
        Foundation::UserDefaults::setStandard(defaults);
        (void)defaults->set("ENVIRONMENT_SELECTED", std::string("LOCALHOST"));
        auto deployment = VexloDomain::Deployment::fromFile(VEXLO_SOURCE_DIR "/resources/deployment.json");
        EXPECT_TRUE(deployment.has_value());
        VexloDomain::Deployment::setStandard(std::make_shared<const VexloDomain::Deployment>(std::move(*deployment)));

        VexloAnalytics::AnalyticsConfiguration configuration;
        configuration.defaults = defaults;
        configuration.deployment = std::make_shared<const VexloDomain::Deployment>();
        configuration.environment = VexloDomain::EndPoints::localhost;
        configuration.target = &scheduler;
        analytics = std::make_unique<VexloAnalytics::AnalyticsInstance>(std::move(configuration));

        deviceManager = VexloConnDevice::DeviceManager::create(binding, scheduler, [](std::string_view) {});

        AppContext::Dependencies dependencies;
        dependencies.client =
            std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>());
        dependencies.deviceManager = deviceManager;
        dependencies.keychainStorage = options.keychainStorage ? std::move(options.keychainStorage)
                                                               : VexloKeychain::KeychainStorage::make(nullptr);
        dependencies.introVideoURL = Foundation::Url::parse("http://127.0.0.1:8080/intro.mp4").value();
        dependencies.identityHost = "127.0.0.1";
        dependencies.gameController = std::move(options.gameController);
        dependencies.useCases = options.useCases
                                    ? std::move(options.useCases)
                                    : std::shared_ptr<UseCaseFactories>(std::shared_ptr<void>(), &useCases);
        dependencies.appManager.installedVersion = "1.0.0";
        dependencies.appManager.versionService = std::move(options.versionService);
        dependencies.appManager.storeDirectory = std::move(options.storeDirectory);
        dependencies.appManager.inMemoryStore = options.inMemoryStore;
        dependencies.appManager.main = &scheduler;
        dependencies.appManager.background = options.background ? options.background : &scheduler;
        dependencies.appManager.defaults = defaults;
        dependencies.analytics = analytics.get();
        dependencies.tokenClock = std::move(options.tokenClock);
        context = std::make_unique<AppContext>(std::move(dependencies));
        useCases.context = context.get();
        run();
    }

    ~ContextFixture()
    {
        run();
        context.reset();
        scheduler.runUntilIdle();
        analytics.reset();
        scheduler.runUntilIdle();
    }
    ContextFixture(const ContextFixture&) = delete;
    ContextFixture& operator=(const ContextFixture&) = delete;

    /// Runs the main queue's work that is due now, once the keychain's writer has done what it
    /// was asked for so far (the removals of a reset, say) when the keychain is ready (until then
    /// its writer may wait on the keyring's prompt).
    void run()
    {
        if (context && context->keychainIsReady.get()) {
            flushKeychain();
        }
        scheduler.runUntilIdle();
    }
    void flushKeychain() { context->secureManager().store().storage()->flush(); }
    /// Runs the main queue until `done` holds or 30 s have passed: the store's background
    /// context works on a thread of its own, so this waits on real time for it (never sleeps).
    bool runUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            run();
            std::this_thread::yield();
        }
        return done();
    }

    /// A saved rider with `username` (none: without one).
    std::shared_ptr<VexloContainer::User> rider(std::optional<std::string> username, std::uint8_t seed = 1)
    {
        auto main = context->mainObjectContext();
        auto user = VexloContainer::User::create(main);
        VexloContainer::Uuid::Bytes bytes{};
        bytes.fill(seed);
        user->setUuid(VexloContainer::Uuid(bytes));
        user->setUsername(std::move(username));
        user->setLogged(true);
        EXPECT_TRUE(main->save().has_value());
        return user;
    }

    /// Stores the session's tokens (none: leaves that token out).
    void signIn(std::optional<std::string> accessToken = "access", std::optional<std::string> refreshToken = "refresh")
    {
        auto keychain = context->keychainController();
        (void)keychain->removeCredentialsOnKeychain();
        if (accessToken) {
            keychain->saveAccessToken(*accessToken);
        }
        if (refreshToken) {
            keychain->saveRefreshToken(*refreshToken);
        }
    }

    Dispatch::VirtualTimeScheduler scheduler;

private:
    Dispatch::MainQueueBinding bindMain()
    {
        auto binding = Dispatch::DispatchQueue::bindMain(scheduler);
        if (!binding) {
            std::abort();
        }
        return std::move(*binding);
    }
    Dispatch::MainQueueBinding m_binding;

public:
    std::shared_ptr<Foundation::UserDefaults> defaults;
    std::unique_ptr<VexloAnalytics::AnalyticsInstance> analytics;
    std::shared_ptr<VexloConnDevice::testing::FakeBinding> binding =
        std::make_shared<VexloConnDevice::testing::FakeBinding>();
    std::shared_ptr<VexloConnDevice::DeviceManager> deviceManager;
    FakeUseCases useCases;
    std::unique_ptr<AppContext> context;
};

} // namespace VexloContainers::testing
