#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Components/MediaItemAndAnalytics.h"
#include "Containers/UseCasesContainer.h"
#include "Domain/ActivityService.h"
#include "Domain/WeekMinutesService.h"
#include "VexloContainer/ActivityCoreDataProvider.h"
#include "VexloContainer/Date.h"
#include "VexloContainer/Uuid.h"
#include "VexloDezedozApi/ActivityApiProvider.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloAnalytics {
class ManagerAnalyticsService;
}
namespace VexloAuth {
class Authentication;
}
namespace VexloConnDevice {
class DeviceManager;
}
namespace VexloContainer {
class ManagerContainer;
class ObjectContext;
class User;
} // namespace VexloContainer
namespace VexloHttpFetcher {
class Client;
}
namespace VexloKeychain {
class KeychainController;
}
namespace VexloComponents {
class ClassPlayer;
}
namespace VexloUseCases {
class ManagerStates;
}

namespace VexloDevices {
class GearShiftTarget;
class SemaphoreService;
} // namespace VexloDevices
namespace VexloDomain {
class DownloadImage;
class DownloadPhoto;
class GetProfileService;
class InstructorService;
class PaginationService;
class ThridPartiesService;
class UserService;
} // namespace VexloDomain

namespace VexloContainers {

class AppContext;
class ListOfClassContainer;
class ActivityContainer;
class CatalogueContainer;
class ConnectionsContainer;
class DashboardContainer;
class DeviceContainer;
class DevicesScreenContainer;
class HistoryContainer;
class HistoryScreenContainer;
class InGameContainerFactory;
class InGameScreenContainer;
class MediaItemContainer;
class ProfileContainer;
class SettingsContainer;

/// The dependency container of one signed-in rider: made by the application context once the
/// rider's profile is filled, dropped at sign-out. It keeps the services that live as long as
/// the session (built on first request) and builds the others afresh on every request; it holds
/// no logic beyond what to build, from what, and for how long. Two containers are equal when
/// their riders are the same stored record.
///
/// Factories live here, one block per feature, in the order of the header: each feature that
/// needs the session's objects adds its kept objects to resetContainers() and its factories
/// beside the others.
/// Thread contract: the main thread. The application context outlives it.
class AppContainer : public std::enable_shared_from_this<AppContainer> {
    struct Token {};

public:
    /// None when the rider's activity use cases cannot be built (no user name, no access or
    /// refresh token, no use-case layer): nothing is started then. Otherwise starts the
    /// rider's activity service and identifies the rider to analytics.
    static std::shared_ptr<AppContainer> create(std::shared_ptr<VexloContainer::User> user, AppContext& appContext);

    AppContainer(Token, std::shared_ptr<VexloContainer::User> user, AppContext& appContext);
    ~AppContainer();
    AppContainer(const AppContainer&) = delete;
    AppContainer& operator=(const AppContainer&) = delete;

    friend bool operator==(const AppContainer& lhs, const AppContainer& rhs);
    [[nodiscard]] std::size_t hash() const;
    /// The rider's identifier, read from the record.
    [[nodiscard]] VexloContainer::Uuid id() const;

    [[nodiscard]] const std::shared_ptr<VexloContainer::User>& user() const { return m_user; }
    [[nodiscard]] AppContext& appContext() const { return *m_appContext; }
    [[nodiscard]] VexloAuth::Authentication& authentication() const { return *m_authentication; }

    // --- Views of the application context (read on every call) ---------------------------------
    [[nodiscard]] const std::shared_ptr<const VexloHttpFetcher::Client>& client() const;
    [[nodiscard]] std::shared_ptr<VexloContainer::ObjectContext> backgroundContext() const;
    [[nodiscard]] std::shared_ptr<VexloContainer::ObjectContext> getMainObjectContext() const;
    [[nodiscard]] VexloUseCases::ManagerStates& managerStates() const;
    [[nodiscard]] VexloContainer::ManagerContainer& managerContainer() const;
    [[nodiscard]] VexloAnalytics::ManagerAnalyticsService& managerAnalyticsService() const;
    [[nodiscard]] const std::shared_ptr<VexloConnDevice::DeviceManager>& deviceManager() const;
    [[nodiscard]] std::vector<VexloContainer::Date>& deletedActivities() const;
    [[nodiscard]] std::shared_ptr<VexloKeychain::KeychainController> getKeychainController() const;
    /// The main thread's scheduler, the application context's: what every container and part
    /// built here schedules on.
    [[nodiscard]] Dispatch::Scheduler& mainScheduler() const;

    // --- Session: kept ----------------------------------------------------------------------
    /// The rider's activity service; present from creation until reset.
    [[nodiscard]] const std::shared_ptr<VexloDomain::ActivityServiceType>& getActivityService() const
    {
        return m_activityService;
    }
    /// The weekly training-minutes goal: built at the first read, then kept (none after reset).
    [[nodiscard]] std::shared_ptr<VexloDomain::WeekMinutesService> weekMinutesService();
    /// The class catalogue's services: built at the first request, then kept until reset.
    [[nodiscard]] std::shared_ptr<ListOfClassContainer> getListOfClassContainer();
    /// The class services (class detail, dashboard): built at the first request, then kept until
    /// reset.
    [[nodiscard]] std::shared_ptr<MediaItemContainer> getMediaItemContainer();
    /// The training history's container (its paging, its activities request, a use-case
    /// container of its own and the activity service): built at the first request, then kept;
    /// none after reset.
    [[nodiscard]] std::shared_ptr<HistoryContainer> getHistoryContainer();
    /// The activity detail's container, over the kept media item container (built first when
    /// needed): built at the first request, then kept; none after reset.
    [[nodiscard]] std::shared_ptr<ActivityContainer> getActivityContainer();

    // --- Features' containers: kept ------------------------------------------------------------
    // One container per feature, made here at the first request with the Dependencies it
    // declares (the main scheduler among them, and the parts of other features it shows, made
    // by their own containers), kept until reset and none after it. They make Qt screens, so
    // each accessor is defined beside its container, in that container's own target: a caller
    // links the feature it asks for.
    [[nodiscard]] std::shared_ptr<CatalogueContainer> getCatalogueContainer();
    [[nodiscard]] std::shared_ptr<DashboardContainer> getDashboardContainer();
    [[nodiscard]] std::shared_ptr<HistoryScreenContainer> getHistoryScreenContainer();
    [[nodiscard]] std::shared_ptr<ProfileContainer> getProfileContainer();
    [[nodiscard]] std::shared_ptr<SettingsContainer> getSettingsContainer();
    [[nodiscard]] std::shared_ptr<ConnectionsContainer> getConnectionsContainer();
    [[nodiscard]] std::shared_ptr<DevicesScreenContainer> getDevicesScreenContainer();
    /// The workout's factory (its container over this rider's session).
    [[nodiscard]] std::shared_ptr<InGameContainerFactory> getInGameContainerFactory();
    /// The workout's screens and platform (video, display sleep).
    [[nodiscard]] std::shared_ptr<InGameScreenContainer> getInGameScreenContainer();

    // --- Connections: kept ------------------------------------------------------------------
    /// The rider's links to outside training networks: built at the first request while the
    /// session has an access token (which it keeps), then kept until reset; none without a token,
    /// and a later request tries again. Linking runs in the context's browser sessions.
    [[nodiscard]] std::shared_ptr<VexloDomain::ThridPartiesService> getThirdPartiesService();

    // --- Devices: kept ----------------------------------------------------------------------
    /// The session's device container, built at the first request (which hands the remembered
    /// devices to the manager for reconnection); none after reset.
    [[nodiscard]] std::shared_ptr<DeviceContainer> getDeviceContainer();
    /// The readiness light over the device container's view model, built at the first read;
    /// none after reset, for good.
    [[nodiscard]] std::shared_ptr<VexloDevices::SemaphoreService> semaphoreService();

    // --- Session: fresh on every call --------------------------------------------------------
    [[nodiscard]] std::shared_ptr<UseCasesContainer> getUseCasesContainer();
    [[nodiscard]] std::shared_ptr<VexloContainer::ActivityCoreDataProvider> getActivityCoreDataProvider() const;
    /// None without the rider's user name, the access token or the refresh token (read now).
    [[nodiscard]] std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> getActivityApiProvider() const;
    /// The instructors over the training service's client and the session's tokens (read at each
    /// request), on the main queue.
    [[nodiscard]] std::shared_ptr<VexloDomain::InstructorService> getInstructorService() const;
    /// The rider's profile service: this rider's record, the session's tokens and a new logout
    /// and profile download of the session's use cases.
    [[nodiscard]] std::shared_ptr<VexloDomain::UserService> getUserService() const;
    /// The profile download over the application context, with a new logout of its own.
    [[nodiscard]] std::shared_ptr<VexloDomain::GetProfileService> getGetProfileService() const;
    /// One image slot fed from `url`, with no image yet.
    [[nodiscard]] std::shared_ptr<VexloDomain::DownloadImage> getDownloadImage(std::string url) const;
    /// The picture of the stored class `uuid`, from the picture cache or downloaded.
    [[nodiscard]] std::shared_ptr<VexloDomain::DownloadPhoto> getDownloadPhoto(const VexloContainer::Uuid& uuid) const;

    // --- Workout: kept from the start of a class until it is removed ---------------------------
    /// The running workout's container as this layer keeps it: the workout's own container lives
    /// above this layer (it carries the video player), so it is held through what ending it needs.
    class RunningWorkout {
    public:
        virtual ~RunningWorkout() = default;
        /// Ends the workout's objects (the workout container's `stop`).
        virtual void stop() = 0;
        /// Where a game controller's gear buttons go during this workout; none by default.
        [[nodiscard]] virtual std::weak_ptr<VexloDevices::GearShiftTarget> gearShiftTarget() { return {}; }
    };
    /// Where a started class is ridden: the signed-in shell, which opens the class's workout and
    /// brings the main bar back when the workout closes.
    class RideHost {
    public:
        virtual ~RideHost() = default;
        /// Opens the workout of a class a screen started.
        virtual void play(const VexloComponents::MediaItemAndAnalytics& item) = 0;
        /// The workout closed (ended, or it could not be made): the main bar comes back.
        virtual void closeWorkout() = 0;
    };
    /// The shell that rides this rider's classes, held weakly; none: a started class goes nowhere.
    void setRideHost(std::weak_ptr<RideHost> host) { m_rideHost = std::move(host); }
    /// A class a screen started goes to the shell (the class players' one hand-off).
    void playClass(const VexloComponents::MediaItemAndAnalytics& item) const;
    /// The workout closed: the shell hears of it.
    void closeWorkout() const;
    /// The running workout's container; none outside a workout.
    [[nodiscard]] const std::shared_ptr<RunningWorkout>& inGameContainer() const { return m_inGameContainer; }
    /// Keeps the workout that `build` makes, unless one runs: then that one is returned unchanged,
    /// whatever class was asked for. `build` may give none (the class cannot be ridden). A new
    /// workout gets the game controller's gear buttons until it is removed.
    std::shared_ptr<RunningWorkout>
    createInGameContainer(const std::function<std::shared_ptr<RunningWorkout>()>& build);
    /// Stops the running workout, if any, and drops it.
    void removeInGameContainer();

    /// Stops and releases everything kept, in a fixed order; the container is not used again.
    void resetContainers();

private:
    /// The catalogue's class players, one per call, for another feature's screen that starts a
    /// class; none once the catalogue's container is gone.
    [[nodiscard]] std::function<std::shared_ptr<VexloComponents::ClassPlayer>()> classPlayers();
    /// The kept feature container of `slot`, made by `make` at the first request; none after
    /// reset.
    template <class Feature, class Make>
    std::shared_ptr<Feature> keep(std::shared_ptr<Feature>& slot, Make&& make)
    {
        if (!slot && !m_reset) {
            slot = std::forward<Make>(make)();
        }
        return slot;
    }

    std::shared_ptr<VexloContainer::User> m_user;
    AppContext* m_appContext;
    VexloAuth::Authentication* m_authentication;
    std::shared_ptr<VexloDomain::ActivityServiceType> m_activityService;
    /// Unbuilt (none) or built (a service, or none for good after reset).
    std::optional<std::shared_ptr<VexloDomain::WeekMinutesService>> m_weekMinutesService;
    std::shared_ptr<ListOfClassContainer> m_listOfClassContainer;
    std::shared_ptr<MediaItemContainer> m_mediaItemContainer;
    std::shared_ptr<HistoryContainer> m_historyContainer;
    std::shared_ptr<ActivityContainer> m_activityContainer;
    std::shared_ptr<RunningWorkout> m_inGameContainer;
    std::weak_ptr<RideHost> m_rideHost;
    std::shared_ptr<DeviceContainer> m_deviceContainer;
    /// Unbuilt (none) or built (a service, or none for good after reset).
    std::optional<std::shared_ptr<VexloDevices::SemaphoreService>> m_semaphoreService;
    std::shared_ptr<VexloDomain::ThridPartiesService> m_thridPartiesService;
    // The features' containers (see resetContainers for the order they go in).
    std::shared_ptr<DashboardContainer> m_dashboardContainer;
    std::shared_ptr<SettingsContainer> m_settingsContainer;
    std::shared_ptr<HistoryScreenContainer> m_historyScreenContainer;
    std::shared_ptr<CatalogueContainer> m_catalogueContainer;
    std::shared_ptr<ProfileContainer> m_profileContainer;
    std::shared_ptr<ConnectionsContainer> m_connectionsContainer;
    std::shared_ptr<DevicesScreenContainer> m_devicesScreenContainer;
    std::shared_ptr<InGameScreenContainer> m_inGameScreenContainer;
    std::shared_ptr<InGameContainerFactory> m_inGameContainerFactory;
    bool m_reset = false;
};

} // namespace VexloContainers

template <>
struct std::hash<VexloContainers::AppContainer> {
    std::size_t operator()(const VexloContainers::AppContainer& container) const { return container.hash(); }
};
