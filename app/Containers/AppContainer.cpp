/*
 * Holds one signed-in rider's session: it builds services on request, keeps those that must be
 * shared, and stops and releases them at the end. The creation step wires the activity service,
 * which needs a finished container, and gives null when the session lacks what it requires.
 * Getters come in two kinds: kept ones build once and return the same object, fresh ones build at
 * each call with the tokens of that moment. The application context supplies clients, schedulers
 * and contexts, and must outlive the container. The reset has to run once at the end, since the
 * destructor stops nothing.
 */
#include "Containers/AppContainer.h"

#include <utility>

#include "Analytics/ManagerAnalytics.h"
#include "Analytics/ProfileAnalytics.h"
#include "Containers/ActivityContainer.h"
#include "Containers/AppContext.h"
#include "Containers/DeviceContainer.h"
#include "Containers/GlobalSubscribers.h"
#include "Containers/HistoryContainer.h"
#include "Containers/ListOfClassContainer.h"
#include "Containers/ManagerStatesActivityRegistry.h"
#include "Containers/MediaItemContainerImpl.h"
#include "Containers/UseCasesContainerImpl.h"
#include "Devices/DeviceManagerViewModel.h"
#include "Devices/SemaphoreService.h"
#include "Domain/ActivityApiPagination.h"
#include "Domain/AuthenticationAdapter.h"
#include "Domain/CalendarProtocol.h"
#include "Domain/DownloadImage.h"
#include "Domain/DownloadPhoto.h"
#include "Domain/EndPoints.h"
#include "Domain/GetProfileService.h"
#include "Domain/InstructorService.h"
#include "Domain/PaginationService.h"
#include "Domain/ThridPartiesService.h"
#include "Domain/UserService.h"
#include "Foundation/UserDefaults.h"
#include "LogCentral/Logger.h"
#include "RouteShareLib/RequestSender.h"
#include "RouteShareLib/StravaAuthenticationRequest.h"
#include "RouteShareLib/ThirdPartiesNetworksAPI.h"
#include "RouteShareLib/ThirdPartiesNetworksManager.h"
#include "UseCases/UserUseCasesContainer.h"
#include "VexloAuth/Authentication.h"
#include "VexloContainer/User.h"
#include "VexloDezedozApi/ActivityApiProviderImpl.h"
#include "VexloDezedozApi/DezedozClient.h"
#include "VexloHttpFetcher/Client.h"

namespace VexloContainers {

// A container leaves here either complete or not at all: null means that there is no user or that
// the activity use cases could not be had.
std::shared_ptr<AppContainer> AppContainer::create(std::shared_ptr<VexloContainer::User> user, AppContext& appContext)
{
    if (!user) {
        return nullptr;
    }
    // The use cases are built from a finished container, so the activity service is added after
    // construction and not in the constructor.
    auto container = std::make_shared<AppContainer>(Token{}, std::move(user), appContext);
    auto activityUseCases = container->getUseCasesContainer()->getActivityUseCasesContainer();
    if (!activityUseCases) {
        // The half-built container is let go with the local pointer. No service has been started
        // yet, so nothing needs stopping.
        return nullptr;
    }
    // Takes the rider's uuid and the use cases as they are now. The history container is later
    // given this same service, so both work on one set of activities.
    container->m_activityService = std::make_shared<VexloDomain::ActivityService>(
        container->m_user->uuid(), std::make_shared<ManagerStatesActivityRegistry>(appContext.sharedManagerStates()),
        std::move(activityUseCases), container->backgroundContext(), GlobalSubscribers::shared().handles());
    // An analytics instance of the application context is used when there is one, otherwise the
    // overload that finds its own.
    if (auto* analytics = appContext.analyticsInstance()) {
        VexloAnalytics::ManagerAnalytics::setupPeople(*container->m_user, *analytics);
    } else {
        VexloAnalytics::ManagerAnalytics::setupPeople(*container->m_user);
    }
    return container;
}

// Only addresses are taken from the context here. The user is shared, and the activity service is
// still null until create sets it.
AppContainer::AppContainer(Token, std::shared_ptr<VexloContainer::User> user, AppContext& appContext)
    : m_user(std::move(user)), m_appContext(&appContext), m_authentication(&appContext.authentication())
{}

// Logs and does nothing more. Services are stopped by resetContainers, and dropping the last
// pointer is no substitute for calling it.
AppContainer::~AppContainer()
{
    LogCentral::Logger::debug("Deinit AppContainer", __FILE__, __func__, LogCentral::GenericLogIdentifier);
}

// Two containers are equal when they stand for the same stored user, even if they were made at
// different times and hold different services.
bool operator==(const AppContainer& lhs, const AppContainer& rhs)
{
    return lhs.m_user->objectID() == rhs.m_user->objectID();
}

std::size_t AppContainer::hash() const
{
    // Built from the same object id as the comparison, so that equal containers have equal hashes,
    // as hashed collections require.
    return std::hash<VexloContainer::ObjectID>{}(m_user->objectID());
}

VexloContainer::Uuid AppContainer::id() const
{
    return m_user->uuid();
}

const std::shared_ptr<const VexloHttpFetcher::Client>& AppContainer::client() const
{
    return m_appContext->client();
}

std::shared_ptr<VexloContainer::ObjectContext> AppContainer::backgroundContext() const
{
    return m_appContext->backgroundContext();
}

std::shared_ptr<VexloContainer::ObjectContext> AppContainer::getMainObjectContext() const
{
    return m_appContext->mainObjectContext();
}

VexloUseCases::ManagerStates& AppContainer::managerStates() const
{
    return m_appContext->managerStates();
}

VexloContainer::ManagerContainer& AppContainer::managerContainer() const
{
    return m_appContext->managerContainer();
}

VexloAnalytics::ManagerAnalyticsService& AppContainer::managerAnalyticsService() const
{
    return m_appContext->managerAnalyticsService();
}

const std::shared_ptr<VexloConnDevice::DeviceManager>& AppContainer::deviceManager() const
{
    return m_appContext->appManager().deviceManager();
}

std::vector<VexloContainer::Date>& AppContainer::deletedActivities() const
{
    // A mutable reference to the context's own list: what is added through it outlives this
    // container and is seen by everyone who reads the context.
    return m_appContext->deletedActivities;
}

std::shared_ptr<VexloKeychain::KeychainController> AppContainer::getKeychainController() const
{
    return m_appContext->keychainController();
}

Dispatch::Scheduler& AppContainer::mainScheduler() const
{
    return m_appContext->mainScheduler();
}

// --- Session: kept ------------------------------------------------------------------------------

std::shared_ptr<VexloDomain::WeekMinutesService> AppContainer::weekMinutesService()
{
    // There are two levels: an unset optional means not asked yet, while a set one holding null
    // means asked and refused. A refusal is therefore remembered and not tried again.
    if (!m_weekMinutesService) {
        // A user that is a fault has no loaded data to build on. If this is so at the first
        // request, the answer stays null for the life of this container, even if the user is
        // loaded later.
        m_weekMinutesService = m_user->isFault() ? nullptr
                                                 : std::make_shared<VexloDomain::WeekMinutesService>(
                                                       m_user->uuid(), std::make_unique<VexloDomain::VXCalendar>(),
                                                       Foundation::UserDefaults::standard(), mainScheduler());
    }
    return *m_weekMinutesService;
}

std::shared_ptr<ListOfClassContainer> AppContainer::getListOfClassContainer()
{
    // Built on the first request and shared from then on. It is given this container itself, so it
    // may not be used once this one is gone.
    if (!m_listOfClassContainer) {
        m_listOfClassContainer = std::make_shared<ListOfClassContainer>(
            ListOfClassContainer::Dependencies{.appContainer = *this, .main = mainScheduler()});
    }
    return m_listOfClassContainer;
}

std::shared_ptr<MediaItemContainer> AppContainer::getMediaItemContainer()
{
    if (!m_mediaItemContainer) {
        m_mediaItemContainer = std::make_shared<MediaItemContainerImpl>(
            MediaItemContainerImpl::Dependencies{.appContainer = *this, .main = mainScheduler()});
    }
    return m_mediaItemContainer;
}

std::shared_ptr<HistoryContainer> AppContainer::getHistoryContainer()
{
    return keep(m_historyContainer, [this] {
        // The activity service passed here is the one create made, so the history must be asked
        // for before the reset releases it.
        return std::make_shared<HistoryContainer>(
            HistoryContainer::Dependencies{.appContainer = *this,
                                           .main = mainScheduler(),
                                           .useCasesContainer = getUseCasesContainer(),
                                           .activityService = m_activityService});
    });
}

std::shared_ptr<ActivityContainer> AppContainer::getActivityContainer()
{
    return keep(m_activityContainer, [this] {
        // Asking for the activity container also builds the media item container if it does not
        // exist yet. The new object keeps just its address, and this container remains its owner.
        return std::make_shared<ActivityContainer>(
            ActivityContainer::Dependencies{.managerAnalyticsService = managerAnalyticsService(),
                                            .managerStates = managerStates(),
                                            .mediaItemContainer = *getMediaItemContainer(),
                                            .appContext = *m_appContext,
                                            .main = mainScheduler()});
    });
}

// --- Connections: kept -------------------------------------------------------------------------

std::shared_ptr<VexloDomain::ThridPartiesService> AppContainer::getThirdPartiesService()
{
    // The second condition matters after the reset: the service is null then, and a late request
    // gets that null and does not start a new service in a finished session.
    if (m_thridPartiesService || m_reset) {
        return m_thridPartiesService;
    }
    auto accessToken = m_appContext->accessToken();
    // Unlike the refusal of the week's minutes, this one is not remembered: a later call, once
    // there is a token, builds the service.
    if (!accessToken) {
        return nullptr;
    }
    const auto environment = VexloDomain::EndPointsValues::current();
    const auto& deployment = VexloDomain::Deployment::standard();
    // The training service's address of the environment in force, as the start-up stored it.
    auto baseUrl = Foundation::UserDefaults::standard()->string("k_BASE_URL");
    // The stored address comes first and the deployment is asked only when there is none. If both
    // are missing, the error names the absent key and the caller gets null, with nothing kept.
    if (!baseUrl) {
        auto fromDeployment = VexloDomain::EndPointsValues::apiBaseURL(environment, deployment);
        if (!fromDeployment) {
            LogCentral::Logger::error("No network links: the deployment has no " + fromDeployment.error().key, __FILE__,
                                      __func__, LogCentral::GenericLogIdentifier);
            return nullptr;
        }
        baseUrl = std::move(*fromDeployment);
    }
    // Uses the session client's fetcher, so these requests go the same way as the others.
    auto api = std::make_shared<RouteShareLib::ThirdPartiesNetworksAPI>(
        std::make_shared<const RouteShareLib::RequestSender>(client()->fetcher()));
    // The base address is moved into the manager and is not usable after this. When the deployment
    // names no authorisation host, Strava's default host is used.
    auto manager = RouteShareLib::ThirdPartiesNetworksManager::create(
        std::move(api), std::move(*baseUrl), m_appContext->webAuthenticationSessions(), mainScheduler(),
        VexloDomain::EndPointsValues::networkAuthorizationHost(environment, deployment)
            .value_or(RouteShareLib::StravaAuthenticationRequest::defaultHost));
    // The callback below keeps this plain pointer, so the analytics instance must outlive the
    // service. A null is allowed: the callback tests it at each event and then sends without an
    // instance.
    auto* analytics = m_appContext->analyticsInstance();
    m_thridPartiesService = VexloDomain::ThridPartiesService::create(
        {client(), std::move(manager),
         [analytics](bool stravaIsConnected) {
             const VexloAnalytics::ThirdPartiesAnalytics event(stravaIsConnected, std::nullopt);
             if (analytics != nullptr) {
                 event.send(*analytics).flush(*analytics);
             } else {
                 event.send().flush();
             }
         }},
        RouteShareLib::ThirdPartiesNetworksUser(std::move(*accessToken), m_user->uuid().uuidString()));
    return m_thridPartiesService;
}

// --- Session: fresh -----------------------------------------------------------------------------

std::shared_ptr<UseCasesContainer> AppContainer::getUseCasesContainer()
{
    // Not kept, so two calls give two objects. Callers that need one set of use cases for longer
    // must hold on to the result.
    return std::make_shared<UseCasesContainerImpl>(*this, *m_appContext);
}

std::shared_ptr<VexloContainer::ActivityCoreDataProvider> AppContainer::getActivityCoreDataProvider() const
{
    return std::make_shared<VexloContainer::ActivityCoreDataProviderImpl>(backgroundContext());
}

std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> AppContainer::getActivityApiProvider() const
{
    // The provider needs the user name and both tokens, and a single missing one gives null. With
    // a user name and an access token but no refresh token, for example, the first two tests pass
    // and the third returns null.
    auto username = m_user->username();
    if (!username) {
        return nullptr;
    }
    auto accessToken = m_authentication->getAccesstoken();
    if (!accessToken) {
        return nullptr;
    }
    auto refreshToken = m_authentication->getRefreshToken();
    if (!refreshToken) {
        return nullptr;
    }
    // The strings are moved in as they are now. A caller that wants the newest tokens asks for a
    // new provider and does not keep an old one.
    return std::make_shared<VexloDezedozApi::ActivityApiProviderImpl>(
        *client(), std::move(*username), std::move(*accessToken), std::move(*refreshToken));
}

std::shared_ptr<VexloDomain::InstructorService> AppContainer::getInstructorService() const
{
    return std::make_shared<VexloDomain::InstructorService>(
        VexloDomain::InstructorService::Dependencies{
            std::make_shared<const VexloDezedozApi::DezedozClient>(client()),
            std::make_shared<VexloDomain::AuthenticationAdapter>(*m_authentication), getMainObjectContext(),
            backgroundContext(), client()->fetcher()},
        mainScheduler());
}

std::shared_ptr<VexloDomain::UserService> AppContainer::getUserService() const
{
    // Needed just for this call: the service is given the logout use case and the profile service
    // themselves, not the container they came from.
    VexloUseCases::UserUseCasesContainerImpl useCases(*m_appContext, mainScheduler());
    return std::make_shared<VexloDomain::UserService>(
        VexloDomain::UserService::Dependencies{m_user, getMainObjectContext(),
                                               std::make_shared<VexloDomain::AuthenticationAdapter>(*m_authentication),
                                               getKeychainController(), useCases.getLogoutUseCase(),
                                               useCases.getGetProfileService(), m_appContext->userClient()},
        mainScheduler(), m_appContext->tokenRefresher());
}

std::shared_ptr<VexloDomain::GetProfileService> AppContainer::getGetProfileService() const
{
    return VexloUseCases::UserUseCasesContainerImpl(*m_appContext, mainScheduler()).getGetProfileService();
}

std::shared_ptr<VexloDomain::DownloadImage> AppContainer::getDownloadImage(std::string url) const
{
    return std::make_shared<VexloDomain::DownloadImage>(std::nullopt, std::move(url), client()->fetcher(),
                                                        mainScheduler());
}

std::shared_ptr<VexloDomain::DownloadPhoto> AppContainer::getDownloadPhoto(const VexloContainer::Uuid& uuid) const
{
    return std::make_shared<VexloDomain::DownloadPhoto>(uuid, client()->fetcher(), mainScheduler());
}

// The caller supplies the way to build, and it runs only when no workout is kept. With a workout
// already running, `build` is ignored and that workout is returned.
std::shared_ptr<AppContainer::RunningWorkout>
AppContainer::createInGameContainer(const std::function<std::shared_ptr<RunningWorkout>()>& build)
{
    if (!m_inGameContainer) {
        // A build that gives null leaves the member empty, so the next call tries again.
        m_inGameContainer = build();
        if (auto* controller = m_appContext->gameController(); controller && m_inGameContainer) {
            // The controller's gear shifts are tied to the workout once, at its creation. A later
            // call that returns the kept workout leaves the target as it is.
            controller->setGearShiftTarget(m_inGameContainer->gearShiftTarget());
        }
    }
    return m_inGameContainer;
}

void AppContainer::playClass(const VexloComponents::MediaItemAndAnalytics& item) const
{
    // The host is held weakly and may have gone. The request is then dropped without a word, and
    // the lock keeps a living host alive during the call.
    if (const auto host = m_rideHost.lock()) {
        host->play(item);
    }
}

void AppContainer::closeWorkout() const
{
    if (const auto host = m_rideHost.lock()) {
        host->closeWorkout();
    }
}

void AppContainer::removeInGameContainer()
{
    // The member is emptied before the workout is stopped, so a call that comes back here during
    // the stop finds nothing and does not stop it twice. The local pointer keeps the workout alive
    // until the end of this block.
    if (auto workout = std::exchange(m_inGameContainer, nullptr)) {
        if (auto* controller = m_appContext->gameController()) {
            // Cleared before the stop, so that a press on the controller can no longer reach a
            // workout that is shutting down.
            controller->setGearShiftTarget({});
        }
        workout->stop();
    }
}

std::shared_ptr<DeviceContainer> AppContainer::getDeviceContainer()
{
    return keep(m_deviceContainer, [this] {
        return std::make_shared<DeviceContainer>(
            DeviceContainer::Dependencies{.deviceManager = deviceManager(),
                                          .managerAnalyticsService = &managerAnalyticsService(),
                                          .backgroundContext = backgroundContext(),
                                          .main = mainScheduler()});
    });
}

std::shared_ptr<VexloDevices::SemaphoreService> AppContainer::semaphoreService()
{
    // Works like the week's minutes: the outer optional says whether it was asked for, the inner
    // pointer may be null, and either result is kept.
    if (!m_semaphoreService) {
        const auto devices = getDeviceContainer();
        // The device container itself can be missing, in which case a null service is remembered
        // and not an error raised.
        m_semaphoreService =
            devices ? VexloDevices::SemaphoreService::create(devices->deviceManagerViewModel()) : nullptr;
    }
    return *m_semaphoreService;
}

// Ends the session in two passes: first everything that runs is stopped while its partners still
// exist, then the containers are released in order of dependence. Mixing the passes could let a
// running service reach an object already gone.
void AppContainer::resetContainers()
{
    // Set before the first stop, because stopping can call back into this container, and such a
    // call must not build a new service that nobody would stop.
    m_reset = true;
    // The session's services stop first, then its feature containers, then what runs on
    // devices; only then is anything released.
    if (m_activityService) {
        m_activityService->reset();
    }
    if (m_listOfClassContainer) {
        m_listOfClassContainer->stop();
    }
    if (m_historyContainer) {
        m_historyContainer->stop();
    }
    if (m_deviceContainer) {
        m_deviceContainer->stop();
    }
    if (m_activityContainer) {
        m_activityContainer->stop();
    }
    // Taken out of the member before the teardown, so getThirdPartiesService already answers null
    // while the teardown runs.
    if (auto service = std::exchange(m_thridPartiesService, nullptr)) {
        service->tearDown();
    }
    // Also frees the controller's gear shift target, so no separate step is needed for it here.
    removeInGameContainer();
    // Both levels are tested: the service may never have been asked for, or may have been asked
    // for and refused.
    if (m_semaphoreService && *m_semaphoreService) {
        (*m_semaphoreService)->stop();
    }
    if (m_weekMinutesService && *m_weekMinutesService) {
        (*m_weekMinutesService)->tearDown();
    }
    // The features' containers go before the services they build over: first those that show
    // other features' parts, then the owners of those parts, then the workout's.
    m_dashboardContainer.reset();
    m_settingsContainer.reset();
    m_historyScreenContainer.reset();
    m_catalogueContainer.reset();
    m_profileContainer.reset();
    m_connectionsContainer.reset();
    m_devicesScreenContainer.reset();
    m_inGameScreenContainer.reset();
    m_inGameContainerFactory.reset();
    // Assigns a null pointer and does not call reset() on the optional. The optional stays set, so
    // semaphoreService() returns null from now on; an unset one would make it build a new service
    // after the session's end. The week's minutes below are treated in the same way.
    m_semaphoreService = std::shared_ptr<VexloDevices::SemaphoreService>();
    m_weekMinutesService = std::shared_ptr<VexloDomain::WeekMinutesService>();
    // These are plain pointers, so reset() empties the member itself and leaves no mark of an
    // earlier request, unlike the two optionals above.
    m_listOfClassContainer.reset();
    m_mediaItemContainer.reset();
    m_historyContainer.reset();
    m_activityContainer.reset();
    m_deviceContainer.reset();
    // Goes last because the history container was given this service and is released above. It was
    // already reset at the start of this method, so only the object itself is let go here.
    m_activityService.reset();
}

} // namespace VexloContainers
